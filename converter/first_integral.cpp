#include "converter/first_integral.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace epr::converter {

FirstIntegral firstIntegral(int left, int right, std::span<const float, kTraceCapacity> source,
                            float factor, std::span<float, kTraceCapacity> result) {
    std::fill(result.begin(), result.end(), 0.0f);
    const int l = std::max(left, 1);
    const int r = std::min(right, kTraceCapacity);
    if (r <= l) {
        return {};
    }
    // 0-based positions of the limits. The sums run in double: the values times the factor
    // may lie near the single-precision limit, and their sum beyond it.
    const auto lo = static_cast<std::size_t>(l - 1);
    const auto hi = static_cast<std::size_t>(r - 1);
    std::array<double, kTraceCapacity> sum{};
    const double scale = factor;
    const double base = scale * source[lo];
    for (std::size_t j = lo + 1; j <= hi; ++j) {
        sum[j] = sum[j - 1] + (scale * source[j] - base);
    }
    // The straight baseline through both limits brings the integral back to zero at the right.
    const double slope = sum[hi] / static_cast<double>(r - l);
    for (std::size_t j = lo + 1; j <= hi; ++j) {
        sum[j] -= static_cast<double>(j - lo) * slope;
    }

    double area = 0.0;
    double maximum = sum[lo];
    double minimum = sum[lo];
    for (std::size_t j = lo + 1; j <= hi; ++j) {
        area += sum[j];
        maximum = std::max(maximum, sum[j]);
        minimum = std::min(minimum, sum[j]);
    }
    const double range = maximum - minimum;
    if (!std::isfinite(range) || !std::isfinite(area) ||
        range > static_cast<double>(std::numeric_limits<float>::max())) {
        FirstIntegral tooLarge;
        tooLarge.tooLarge = true;
        return tooLarge;
    }
    if (!(range > 0.0)) {
        return {};
    }
    for (std::size_t j = lo; j <= hi; ++j) {
        result[j] = static_cast<float>(sum[j] / range * kIntegralDisplayFraction);
    }
    std::fill(result.begin() + static_cast<std::ptrdiff_t>(hi) + 1, result.end(), result[hi]);
    return {area, static_cast<float>(range), false};
}

}  // namespace epr::converter
