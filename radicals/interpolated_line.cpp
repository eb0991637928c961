/*
 * Draws one Gaussian line into a trace by walking the shared line table at a fixed stride and
 * blending neighbouring elements, after cutting the line's range to the points that exist.
 */
#include "radicals/interpolated_line.hpp"

#include <algorithm>
#include <cmath>

namespace epr::radicals {

namespace {

// Checks the range before converting, so both neighbours of a position may lie off the table's
// ends.
float elementOrZero(const LineShapeTable& table, double element) {
    if (element < 4.0 || element >= LineShapeTable::kSize) {
        return 0.0f;
    }
    return table.elements[static_cast<std::size_t>(element)];
}

}  // namespace

void addInterpolatedGaussianLine(const LineShapeTable& table, std::span<float> values,
                                 double centre, float halfWidth, float weight,
                                 const SweepSettings& sweep, float reach) {
    // The negated test also rejects a NaN width.
    if (!(halfWidth > 0.0f)) {
        return;
    }
    const double step = fieldStep(sweep);
    const double h = static_cast<double>(halfWidth) * static_cast<double>(reach);
    const double u0 = ((centre - sweep.fieldMin) - h) / step;
    constexpr double kFar = 1.0e8;
    const double lastExact = u0 - 0.5 + 2.0 * h / step;
    if (!std::isfinite(u0) || !(step > 0.0) || u0 > kFar || lastExact < -kFar) {
        return;
    }
    // Clamped before the conversion: a line far below the sweep starts at point 1 anyway.
    const int first = std::max(1, static_cast<int>(std::max(u0, -kFar) + 0.5));
    // With u0 = 10.3 and 2h / step = 20, first is 10 and last is trunc(29.8) = 29.
    const int last = static_cast<int>(std::min(lastExact, kFar));
    const int pointLimit = std::min(sweep.pointCount, static_cast<int>(values.size()));
    const int end = std::min(pointLimit, last);
    if (end < first) {
        return;
    }
    // Table elements per field point. Scaling by s as well keeps a line's area the same for any
    // width.
    const double s = step * LineShapeTable::kHalfSamples / h;
    const double scale = static_cast<double>(weight) * s;
    // addGaussianLine reads element 5003 + trunc(r + 0.5), the element nearest to 5003 + r.
    double position = 5003.0 + 1.0 + (first - u0) * s;
    for (int i = first; i <= end; ++i) {
        // Position 5010.25 reads 0.75 of element 5010 and 0.25 of element 5011.
        const double below = std::floor(position);
        const double fraction = position - below;
        const double value = (1.0 - fraction) * elementOrZero(table, below) +
                             fraction * elementOrZero(table, below + 1.0);
        // Points count from 1, the span from 0.
        values[static_cast<std::size_t>(i - 1)] += static_cast<float>(scale * value);
        position += s;
    }
}

}  // namespace epr::radicals
