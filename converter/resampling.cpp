/*
 * Changes the number of points of a spectrum inside its own buffer, with a second buffer for the
 * input. The conversion resamples rawValues themselves before copying them to the converted trace,
 * so afterwards they need not hold the values as read.
 */
#include "converter/resampling.hpp"

#include <algorithm>

#include "shell/resampling.hpp"

namespace epr::converter {

bool resampleLinear(std::span<float> values, int nIn, int nOut, std::span<float> scratch) {
    if (nIn < 2 || nOut < 2 || static_cast<std::size_t>(nIn) > scratch.size() ||
        static_cast<std::size_t>(nIn) > values.size() ||
        static_cast<std::size_t>(nOut) > values.size()) {
        return false;
    }
    const auto inCount = static_cast<std::size_t>(nIn);
    // The output overwrites the input, so it is computed from a copy: in place, 2 values grown to
    // 3 would put the midpoint over input 2 before output 3 needs it.
    std::copy_n(values.begin(), inCount, scratch.begin());
    return epr::resampleLinear(std::span<const float>(scratch.first(inCount)),
                               values.first(static_cast<std::size_t>(nOut)));
}

ConverterRefusal convertTo1024(ConverterState& state) {
    const int n = state.rawCount;
    if (n < kMinConvertibleCount || n > kMaxConvertibleCount) {
        return ConverterRefusal::countOutOfRange;
    }
    // Counts above 1024 go through the power of two below them and are halved from there.
    resampleToCount(state.rawValues, n, kConvertedPoints, state.resampleScratch);
    std::copy_n(state.rawValues.begin(), kConvertedPoints, state.convertedTrace.values.begin());
    normaliseTrace(state.convertedTrace.values);
    state.amplitudeFactor = state.rawRange;
    return ConverterRefusal::none;
}

}  // namespace epr::converter
