#include "converter/resampling.hpp"

#include <algorithm>
#include <bit>

namespace epr::converter {

bool resampleLinear(std::span<float> values, int nIn, int nOut, std::span<float> scratch) {
    if (nIn < 2 || nOut < 2 || static_cast<std::size_t>(nIn) > scratch.size() ||
        static_cast<std::size_t>(nIn) > values.size() ||
        static_cast<std::size_t>(nOut) > values.size()) {
        return false;
    }
    const auto inCount = static_cast<std::size_t>(nIn);
    const auto outCount = static_cast<std::size_t>(nOut);
    std::copy_n(values.begin(), inCount, scratch.begin());
    // Output point i (0-based here) lies at input position i * ratio; the last output point
    // is set to the last input point, so the interpolation never needs an element beyond it.
    const double ratio = static_cast<double>(nIn - 1) / static_cast<double>(nOut - 1);
    for (std::size_t i = 0; i + 1 < outCount; ++i) {
        const double position = static_cast<double>(i) * ratio;
        const std::size_t j = std::min(static_cast<std::size_t>(position), inCount - 2);
        const double f = position - static_cast<double>(j);
        values[i] = static_cast<float>((1.0 - f) * static_cast<double>(scratch[j]) +
                                       f * static_cast<double>(scratch[j + 1]));
    }
    values[outCount - 1] = scratch[inCount - 1];
    return true;
}

ConverterRefusal convertTo1024(ConverterState& state) {
    const int n = state.rawCount;
    if (n < kMinConvertibleCount || n > kMaxConvertibleCount) {
        return ConverterRefusal::countOutOfRange;
    }
    const std::span<float> values(state.rawValues);
    if (n < kConvertedPoints) {
        resampleLinear(values, n, kConvertedPoints, state.resampleScratch);
    } else if (n > kConvertedPoints) {
        int count = static_cast<int>(std::bit_floor(static_cast<unsigned>(n)));
        if (count != n) {
            resampleLinear(values, n, count, state.resampleScratch);
        }
        // Halving step by step keeps each interpolation between near neighbours.
        while (count > kConvertedPoints) {
            resampleLinear(values, count, count / 2, state.resampleScratch);
            count /= 2;
        }
    }
    std::copy_n(state.rawValues.begin(), kConvertedPoints, state.convertedTrace.values.begin());
    normaliseTrace(state.convertedTrace.values);
    state.amplitudeFactor = state.rawRange;
    return ConverterRefusal::none;
}

}  // namespace epr::converter
