#include "hyperfine/line_adder.hpp"

#include <algorithm>
#include <cmath>

namespace epr::hyperfine {

namespace {

// Lines this far outside the sweep are dropped before their point numbers overflow an int.
constexpr double kFarPoints = 1.0e8;
// Table elements 4 ... 40003 are the line and its zero margins; e = 5003 + trunc(position).
constexpr double kLastPosition = LineShapeTable::kSize - 5003;

}  // namespace

LineAdder::LineAdder(const LineShapeTable& table, std::span<float> values,
                     const SweepSettings& sweep)
    : table_(&table), values_(values) {
    step_ = fieldStep(sweep);
    fieldMin_ = sweep.fieldMin;
    pointLimit_ = std::min(sweep.pointCount, static_cast<int>(values.size()));
    usable_ = step_ > 0.0 && std::isfinite(step_) && std::isfinite(fieldMin_);
}

LineAdder::SameWidth LineAdder::withHalfWidth(float halfWidth) const {
    SameWidth group;
    group.adder_ = this;
    if (!usable_ || !(halfWidth > 0.0f)) {
        return group;
    }
    group.reachGauss_ = static_cast<double>(halfWidth) * static_cast<double>(kTableReach);
    group.elementsPerPoint_ = step_ * LineShapeTable::kHalfSamples / group.reachGauss_;
    group.spanPoints_ = 2.0 * group.reachGauss_ / step_;
    group.empty_ = !std::isfinite(group.elementsPerPoint_) || !std::isfinite(group.spanPoints_);
    return group;
}

void LineAdder::SameWidth::addLine(float centre, float weight) const {
    if (empty_) {
        return;
    }
    const LineAdder& a = *adder_;
    const double u0 = ((static_cast<double>(centre) - a.fieldMin_) - reachGauss_) / a.step_;
    if (!std::isfinite(u0)) {
        return;
    }
    const double lastExact = u0 - 0.5 + spanPoints_;
    if (u0 > kFarPoints || lastExact < -kFarPoints) {
        return;
    }
    const int first = std::max(1, static_cast<int>(u0 + 0.5));
    const int last = static_cast<int>(std::min(lastExact, kFarPoints));
    const int end = std::min(a.pointLimit_, last);
    if (end < first) {
        return;
    }
    const double s = elementsPerPoint_;
    const auto scale = static_cast<float>(static_cast<double>(weight) * s);
    // Position of point `first` in the table, plus the half for rounding.
    const double start = 1.0 + (first - u0) * s + 0.5;
    const auto positionOf = [&](int i) { return start + (i - first) * s; };
    // Points whose lookup would fall outside the table add nothing (lines much narrower than a
    // point); positions grow with i, so they are at the two ends.
    int low = first;
    while (low <= end && !(positionOf(low) >= 0.0)) {
        ++low;
    }
    int high = end;
    while (high >= low && !(positionOf(high) < kLastPosition)) {
        --high;
    }
    const float* table = a.table_->elements.data() + 5003;
    float* values = a.values_.data();
    for (int i = low; i <= high; ++i) {
        values[i - 1] += scale * table[static_cast<int>(positionOf(i))];
    }
}

}  // namespace epr::hyperfine
