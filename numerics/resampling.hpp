#pragma once

// The suite's rule for bringing a sampled spectrum to another number of points: straight-line
// interpolation between neighbours, and, when the count falls, resampling to the nearest
// power-of-two multiple of the target first and halving from there, so that every step
// interpolates between near neighbours.

#include <span>

namespace epr::numerics {

// Resamples the first nIn values of `values` in place to nOut values by resampleLinear, with
// `scratch` holding the copy of the input. Returns false, leaving the values untouched, unless
// 2 <= nIn <= scratch.size() and nIn, nOut <= values.size() with nOut >= 2.
bool resampleLinear(std::span<float> values, int nIn, int nOut, std::span<float> scratch);

// Writes out.size() values resampled from `in` by straight-line interpolation: output point 1 is
// input point 1 and the last output point the last input point; no filtering, also when the
// count falls. Returns false, writing nothing, unless in.size() >= 2 and out.size() >= 2. The
// two spans must not overlap.
bool resampleLinear(std::span<const float> in, std::span<float> out);
bool resampleLinear(std::span<const double> in, std::span<double> out);

// The count that `count` values are first resampled to on their way to `target`: `target`
// itself when the count is smaller, else the largest target * 2^k not above the count (the
// count itself when it is such a multiple). From there the values are halved down to `target`.
// Counts or targets below 2 give the count unchanged.
int firstResamplingCount(int count, int target);

// Brings values[0 .. count) in place to `target` values by the rule above: one resampling to
// firstResamplingCount, then halvings. `scratch` holds a copy of the input of each step.
// Returns false, leaving the values untouched, unless 2 <= count, 2 <= target, count and target
// fit into `values` and count fits into `scratch`.
bool resampleToCount(std::span<float> values, int count, int target, std::span<float> scratch);
bool resampleToCount(std::span<double> values, int count, int target, std::span<double> scratch);

}  // namespace epr::numerics
