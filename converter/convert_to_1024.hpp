#pragma once

// Bringing the values of a master file to the suite's 1024 points.

#include "converter/converter_state.hpp"

namespace epr::converter {

// Converts rawValues[1 .. rawCount] to convertedTrace: 1024 values as they are; 1025 ... 9999
// resampled to the power of two not above the count and then halved down to 1024; 20 ... 1023
// resampled up to 1024. The trace is normalised to a range of 1 and amplitudeFactor becomes
// rawRange. Any other count is refused (countOutOfRange) and nothing changes.
ConverterRefusal convertTo1024(ConverterState& state);

}  // namespace epr::converter
