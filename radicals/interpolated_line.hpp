#pragma once

#include <span>

#include "shell/line_shape.hpp"
#include "shell/spectrum_trace.hpp"

namespace epr::radicals {

// Adds a Gaussian line with the same point range, table stepping and scale as addGaussianLine
// (endMargin 0), but reads the table between its elements by linear interpolation instead of at
// the nearest element. A merged line stands for many lines spread over many table elements,
// whose nearest-element readings average to the interpolated reading; its centre is a double
// for the same reason. Writes never go beyond `values`.
void addInterpolatedGaussianLine(const LineShapeTable& table, std::span<float> values,
                                 double centre, float halfWidth, float weight,
                                 const SweepSettings& sweep, float reach = kTableReach);

}  // namespace epr::radicals
