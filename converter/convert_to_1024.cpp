#include "converter/convert_to_1024.hpp"

#include <algorithm>

#include "numerics/resampling.hpp"

namespace epr::converter {

ConverterRefusal convertTo1024(ConverterState& state) {
    const int n = state.rawCount;
    if (n < kMinConvertibleCount || n > kMaxConvertibleCount) {
        return ConverterRefusal::countOutOfRange;
    }
    // Counts above 1024 go through the power of two below them and are halved from there.
    numerics::resampleToCount(state.rawValues, n, kConvertedPoints, state.resampleScratch);
    std::copy_n(state.rawValues.begin(), kConvertedPoints, state.convertedTrace.values.begin());
    normaliseTrace(state.convertedTrace.values);
    state.amplitudeFactor = state.rawRange;
    return ConverterRefusal::none;
}

}  // namespace epr::converter
