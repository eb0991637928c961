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

// Adds one Gaussian absorption line of half width `width` (gauss) centred at `centre` into the
// trace, its centre on the point index 1 + (centre - fieldMin) / step; the line's total adds up
// to the same for every width. Cut at point 1 and at the end of the trace (at most 1024 points).
void addTableLine(const QuellaryLineTable& table, std::span<float> trace,
                  const SweepSettings& sweep, float centre, float intensity, float width);

}  // namespace epr::rhombogram
