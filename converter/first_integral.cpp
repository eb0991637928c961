#include "converter/first_integral.hpp"

#include <algorithm>
#include <cmath>

namespace epr::converter {

FirstIntegral firstIntegral(int left, int right, std::span<const float, kTraceCapacity> source,
                            float factor, std::span<float, kTraceCapacity> result) {
    std::fill(result.begin(), result.end(), 0.0f);
    const int l = std::max(left, 1);
    const int r = std::min(right, kTraceCapacity);
    if (r <= l) {
        return {};
    }
    // 0-based positions of the limits.
    const auto lo = static_cast<std::size_t>(l - 1);
    const auto hi = static_cast<std::size_t>(r - 1);
    const float base = factor * source[lo];
    for (std::size_t j = lo + 1; j <= hi; ++j) {
        result[j] = factor * source[j] - base;
    }
    result[lo] = 0.0f;
    for (std::size_t j = lo + 1; j <= hi; ++j) {
        result[j] = result[j - 1] + result[j];
    }
    // The straight baseline through both limits brings the integral back to zero at the right.
    const float slope = result[hi] / static_cast<float>(r - l);
    for (std::size_t j = lo + 1; j <= hi; ++j) {
        result[j] -= static_cast<float>(j - lo) * slope;
    }

    double area = 0.0;
    float maximum = result[lo];
    float minimum = result[lo];
    for (std::size_t j = lo + 1; j <= hi; ++j) {
        area += static_cast<double>(result[j]);
        maximum = std::max(maximum, result[j]);
        minimum = std::min(minimum, result[j]);
    }
    const float range = maximum - minimum;
    if (!(range > 0.0f) || !std::isfinite(range) || !std::isfinite(area)) {
        std::fill(result.begin(), result.end(), 0.0f);
        return {};
    }
    for (std::size_t j = lo; j <= hi; ++j) {
        result[j] /= range;
    }
    std::fill(result.begin() + static_cast<std::ptrdiff_t>(hi) + 1, result.end(), result[hi]);
    for (float& v : result) {
        v *= kIntegralDisplayFraction;
    }
    return {area, range};
}

}  // namespace epr::converter
