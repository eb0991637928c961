#include "shell/line_shape.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

namespace epr {

bool LineShapeTable::isBuilt() const {
    return std::bit_cast<int>(elements[0]) == kBuiltMarker;
}

void buildLineShapeTable(LineShapeTable& table, float reach) {
    if (table.isBuilt()) {
        return;
    }
    const float q = static_cast<float>(LineShapeTable::kHalfSamples) / reach;
    float x = -static_cast<float>(LineShapeTable::kHalfSamples);
    for (int j = 0; j < LineShapeTable::kHalfSamples; ++j) {
        const float ratio = x / q;
        const float y = std::exp(kMinusLn2 * (ratio * ratio));
        table.elements[static_cast<std::size_t>(5004 + j)] = y;
        table.elements[static_cast<std::size_t>(35003 - j)] = y;
        x += 1.0f;
    }
    std::fill(table.elements.begin() + 4, table.elements.begin() + 5004, 0.0f);
    std::fill(table.elements.begin() + 35004, table.elements.end(), 0.0f);
    table.elements[0] = std::bit_cast<float>(LineShapeTable::kBuiltMarker);
}

void addGaussianLine(const LineShapeTable& table, std::span<float> values, float centre,
                     float halfWidth, float weight, const SweepSettings& sweep, int endMargin,
                     float reach) {
    if (!(halfWidth > 0.0f)) {
        return;
    }
    const double step = fieldStep(sweep);
    const double h = static_cast<double>(halfWidth) * static_cast<double>(reach);
    const double u0 = ((static_cast<double>(centre) - sweep.fieldMin) - h) / step;
    if (!std::isfinite(u0) || !(step > 0.0)) {
        return;
    }
    // Lines far outside the sweep: stop before the point numbers overflow an int.
    constexpr double kFar = 1.0e8;
    const double lastExact = u0 - 0.5 + 2.0 * h / step;
    if (u0 > kFar || lastExact < -kFar) {
        return;
    }
    int first = static_cast<int>(u0 + 0.5);
    if (first <= 0) {
        first = 1;
    }
    const int last = static_cast<int>(std::min(lastExact, kFar));
    const int pointLimit = std::min(sweep.pointCount, static_cast<int>(values.size()));
    const int end = std::min(pointLimit, last) - endMargin;
    if (end < first) {
        return;
    }
    const double s = step * LineShapeTable::kHalfSamples / h;
    const double scale = static_cast<double>(weight) * s;
    double r = 1.0 + (first - u0) * s;
    for (int i = first; i <= end; ++i) {
        const double position = r + 0.5;
        if (position >= 0.0 && position < LineShapeTable::kSize) {
            const int e = 5003 + static_cast<int>(position);
            if (e >= 4 && e < LineShapeTable::kSize) {
                values[static_cast<std::size_t>(i - 1)] +=
                    static_cast<float>(scale * table.elements[static_cast<std::size_t>(e)]);
            }
        }
        r += s;
    }
}

}  // namespace epr
