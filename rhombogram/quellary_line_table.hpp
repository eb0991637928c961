#pragma once

#include <array>
#include <span>

#include "shell/spectrum_trace.hpp"

namespace epr::rhombogram {

// Quellary's own Gaussian line: entries T(1) ... T(30000) reach kSpan half widths on each side
// of the centre, which lies between T(15000) and T(15001). No zero margins.
struct QuellaryLineTable {
    static constexpr int kSize = 30000;
    static constexpr int kHalfSize = 15000;
    static constexpr float kSpan = 3.6452315f;
    std::array<float, kSize> entries{};

    // Both ends hold about 1e-4 once built, 0 before.
    bool isBuilt() const { return entries.front() > 0.0f; }
    // T(i), 1-based.
    float entry(int i) const { return entries[static_cast<std::size_t>(i - 1)]; }
};

// Fills the table; does nothing when it is built already.
void buildQuellaryLineTable(QuellaryLineTable& table);

// Quellary's traces always have this many points, whatever the sweep's pointCount says.
inline constexpr int kQuellaryPoints = kTraceCapacity;

// Gauss per point of Quellary's 1024-point grid.
float quellaryFieldStep(const SweepSettings& sweep);

// The sweep as the line adder needs it, worked out once for many lines.
struct TableLineGrid {
    float fieldMin = 0.0f;
    float step = 0.0f;    // gauss per point of the 1024-point grid
    int pointLimit = 0;   // points that may receive lines: the trace's size, at most 1024
    bool usable = false;  // a positive, finite step
};

TableLineGrid tableLineGrid(const SweepSettings& sweep, std::size_t traceSize);

// addTableLine on a prepared grid.
void addTableLine(const QuellaryLineTable& table, std::span<float> trace, const TableLineGrid& grid,
                  float centre, float intensity, float width);

// Where one line lands: points first ... first + count - 1 read the table at the positions
// start, start + rate, ... (rounded to the nearest entry), scaled by `scale`.
struct LinePlacement {
    int first = 1;
    int count = 0;  // 0: the line adds nothing
    float start = 0.0f;
    float rate = 0.0f;
    float scale = 0.0f;
};

// The two halves of addTableLine, so that a caller can place many lines before it adds them:
// the placing is all divisions and waits on nothing else.
LinePlacement placeTableLine(const TableLineGrid& grid, float centre, float intensity, float width);
void accumulateTableLine(const QuellaryLineTable& table, std::span<float> trace,
                         const LinePlacement& line);

// Adds one Gaussian absorption line of half width `width` (gauss) centred at `centre` into the
// trace, its centre on the point index 1 + (centre - fieldMin) / step; the line's total adds up
// to the same for every width. Cut at point 1 and at the end of the trace (at most 1024 points).
void addTableLine(const QuellaryLineTable& table, std::span<float> trace,
                  const SweepSettings& sweep, float centre, float intensity, float width);

}  // namespace epr::rhombogram
