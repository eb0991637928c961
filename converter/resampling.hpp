#pragma once

// Bringing the values of a master file to the suite's 1024 points.

#include <span>

#include "converter/converter_state.hpp"

namespace epr::converter {

// Resamples the first nIn values of `values` in place to nOut values by straight-line
// interpolation between neighbours: output point 1 is input point 1 and output point nOut is
// input point nIn; no filtering, also when the count is reduced. `scratch` holds the copy of the
// input. Returns false, leaving the values untouched, unless 2 <= nIn <= scratch.size() and
// nIn, nOut <= values.size() with nOut >= 2.
bool resampleLinear(std::span<float> values, int nIn, int nOut, std::span<float> scratch);

// Converts rawValues[1 .. rawCount] to convertedTrace: 1024 values as they are; 1025 ... 9999
// resampled to the power of two not above the count and then halved down to 1024; 20 ... 1023
// resampled up to 1024. The trace is normalised to a range of 1 and amplitudeFactor becomes
// rawRange. Any other count is refused (countOutOfRange) and nothing changes.
ConverterRefusal convertTo1024(ConverterState& state);

}  // namespace epr::converter
