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

namespace {

// Lines this far outside the sweep are dropped before their point numbers overflow an int.
constexpr double kFarPoints = 1.0e8;
// Element e = 5003 + trunc(position) for positions 0 ... kLastPosition; positions outside read
// the zero margins or lie beyond the table and add nothing.
constexpr double kLastPosition = LineShapeTable::kSize - 5003;

}  // namespace

GaussianLineAdder::GaussianLineAdder(const LineShapeTable& table, std::span<float> values,
                                     const SweepSettings& sweep, int endMargin, float reach)
    : table_(&table),
      values_(values),
      fieldMin_(sweep.fieldMin),
      step_(fieldStep(sweep)),
      reach_(reach),
      pointLimit_(std::min(sweep.pointCount, static_cast<int>(values.size()))),
      endMargin_(endMargin),
      usable_(step_ > 0.0 && std::isfinite(step_) && std::isfinite(fieldMin_)) {}

GaussianLineAdder::SameWidth GaussianLineAdder::withHalfWidth(float halfWidth) const {
    SameWidth group;
    group.adder_ = this;
    if (!usable_ || !(halfWidth > 0.0f)) {
        return group;
    }
    group.reachGauss_ = static_cast<double>(halfWidth) * reach_;
    group.elementsPerPoint_ = step_ * LineShapeTable::kHalfSamples / group.reachGauss_;
    group.spanPoints_ = 2.0 * group.reachGauss_ / step_;
    group.empty_ = !std::isfinite(group.elementsPerPoint_) || !std::isfinite(group.spanPoints_);
    return group;
}

void GaussianLineAdder::SameWidth::addLine(float centre, float weight) const {
    if (empty_) {
        return;
    }
    const GaussianLineAdder& a = *adder_;
    // Fractional point position of the line's low-field end.
    const double u0 = ((static_cast<double>(centre) - a.fieldMin_) - reachGauss_) / a.step_;
    if (!std::isfinite(u0)) {
        return;
    }
    const double lastExact = u0 - 0.5 + spanPoints_;
    if (u0 > kFarPoints || lastExact < -kFarPoints) {
        return;
    }
    // The first point is the nearest to the low end, and at least point 1 (a line far wider
    // than the sweep starts too far below it for an int).
    const int first = u0 + 0.5 >= 1.0 ? static_cast<int>(u0 + 0.5) : 1;
    const int last = static_cast<int>(std::min(lastExact, kFarPoints));
    const int end = std::min(a.pointLimit_, last) - a.endMargin_;
    if (end < first) {
        return;
    }
    const double s = elementsPerPoint_;
    const auto scale = static_cast<float>(static_cast<double>(weight) * s);
    // Table position of each point from the line's start (plus the half for rounding), so the
    // points of a line do not wait on one another.
    const double start = 1.0 + (first - u0) * s + 0.5;
    const auto positionOf = [&](int i) { return start + (i - first) * s; };
    // Only lines much narrower than a point reach outside the table; positions grow with i, so
    // such points lie at the two ends.
    int low = first;
    while (low <= end && !(positionOf(low) >= 0.0)) {
        ++low;
    }
    int high = end;
    while (high >= low && !(positionOf(high) < kLastPosition)) {
        --high;
    }
    const float* line = a.table_->elements.data() + 5003;
    float* values = a.values_.data();
    for (int i = low; i <= high; ++i) {
        values[i - 1] += scale * line[static_cast<int>(positionOf(i))];
    }
}

void addGaussianLine(const LineShapeTable& table, std::span<float> values, float centre,
                     float halfWidth, float weight, const SweepSettings& sweep, int endMargin,
                     float reach) {
    GaussianLineAdder(table, values, sweep, endMargin, reach)
        .withHalfWidth(halfWidth)
        .addLine(centre, weight);
}

}  // namespace epr
