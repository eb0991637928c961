#include "numerics/first_integral.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace epr::numerics {

FirstIntegral firstIntegral(int left, int right, std::span<const float> source, float factor,
                            std::span<float> result) {
    std::fill(result.begin(), result.end(), 0.0f);
    const auto points = std::min(source.size(), result.size());
    const int l = std::max(left, 1);
    const int r = static_cast<int>(std::min<std::size_t>(std::max(right, 0), points));
    if (r <= l) {
        return {};
    }
    // 0-based positions of the limits. The sums run in double: the values times the factor
    // may lie near the single-precision limit, and their sum beyond it. The running sum is
    // formed again on each pass instead of being kept, so that any length needs no storage.
    const auto lo = static_cast<std::size_t>(l - 1);
    const auto hi = static_cast<std::size_t>(r - 1);
    const double scale = factor;
    const double base = scale * source[lo];
    const auto forEachRunningSum = [&](auto&& visit) {
        double running = 0.0;
        for (std::size_t j = lo + 1; j <= hi; ++j) {
            running = running + (scale * source[j] - base);
            visit(j, running);
        }
    };
    double total = 0.0;
    forEachRunningSum([&](std::size_t, double running) { total = running; });
    // The straight baseline through both limits brings the integral back to zero at the right.
    const double slope = total / static_cast<double>(r - l);
    const auto corrected = [&](std::size_t j, double running) {
        return running - static_cast<double>(j - lo) * slope;
    };

    double area = 0.0;
    double maximum = 0.0;
    double minimum = 0.0;
    forEachRunningSum([&](std::size_t j, double running) {
        const double value = corrected(j, running);
        area += value;
        maximum = std::max(maximum, value);
        minimum = std::min(minimum, value);
    });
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
    result[lo] = 0.0f;
    forEachRunningSum([&](std::size_t j, double running) {
        result[j] = static_cast<float>(corrected(j, running) / range * kIntegralDisplayFraction);
    });
    std::fill(result.begin() + static_cast<std::ptrdiff_t>(hi) + 1,
              result.begin() + static_cast<std::ptrdiff_t>(points), result[hi]);
    return {area, static_cast<float>(range), false};
}

}  // namespace epr::numerics
