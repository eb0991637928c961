#pragma once

#include <array>
#include <span>

#include "shell/spectrum_trace.hpp"

namespace epr {

// Half-extent of a stored line in half widths at half height.
inline constexpr float kTableReach = 3.65f;
// -ln 2 in single precision.
inline constexpr float kMinusLn2 = -0.6931472f;

// A Gaussian absorption line sampled once: 15000 elements on each side of the centre (which
// lies between elements 20003 and 20004) and 5000 zeros of margin beyond each end.
struct LineShapeTable {
    static constexpr int kSize = 40004;
    static constexpr int kHalfSamples = 15000;
    static constexpr int kBuiltMarker = 9999;
    std::array<float, kSize> elements{};

    bool isBuilt() const;
};

// Fills the table for lines reaching `reach` half widths; does nothing when it is built already.
void buildLineShapeTable(LineShapeTable& table, float reach = kTableReach);

// Adds one Gaussian absorption line of the given centre and half width (gauss) into points
// 1 ... pointCount of `values`, each line adding the same area for the same weight. The last
// `endMargin` points of the line are left out. Writes never go beyond `values`.
void addGaussianLine(const LineShapeTable& table, std::span<float> values, float centre,
                     float halfWidth, float weight, const SweepSettings& sweep, int endMargin,
                     float reach = kTableReach);

}  // namespace epr
