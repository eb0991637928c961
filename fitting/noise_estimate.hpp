#pragma once

// The noise of a measured spectrum, from its high-frequency part: the second difference of
// neighbouring points, y[i-1] - 2 y[i] + y[i+1], is nearly free of lines that span several
// points and holds white noise of rms sigma with an rms of sigma sqrt(6). Its median absolute
// value (robust to the few points where a narrow line bends the trace) gives sigma.

#include <span>
#include <vector>

namespace epr::fitting {

// The rms of the noise of one spectrum; 0 for fewer than five points or a noise-free trace.
double noiseRms(std::span<const double> values);

// Each spectrum's weight in a set: the first spectrum's noise over its own, so that residuals
// keep the first spectrum's units and a noisy spectrum counts less. All 1 where a noise could not
// be told (a noise-free, synthetic spectrum).
std::vector<double> noiseWeights(std::span<const double> noise);

}  // namespace epr::fitting
