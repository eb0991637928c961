/*
 * Sums many lines in two stages: add and addMerged write into a float block and widen its touched
 * range, carry moves that range into the double sum, and addTo delivers the total. The table and
 * sweep are held by reference and must outlive the accumulator.
 */
#include "radicals/line_accumulator.hpp"

#include <algorithm>
#include <cmath>

#include "radicals/interpolated_line.hpp"

namespace epr::radicals {

LineAccumulator::LineAccumulator(const LineShapeTable& table, const SweepSettings& sweep,
                                 float halfWidth)
    : table_(table),
      sweep_(sweep),
      halfWidth_(halfWidth),
      points_(usablePointCount(sweep)),
      fieldStep_(fieldStep(sweep)),
      touchedLow_(points_),
      touchedHigh_(-1) {
    // The 2 extra points cover the rounding of a line's end points.
    lowOffset_ = static_cast<double>(halfWidth) * kTableReach / fieldStep_ + 2.0;
}

void LineAccumulator::add(float centre, float weight) {
    addGaussianLine(table_, std::span<float>(block_).first(static_cast<std::size_t>(points_)),
                    centre, halfWidth_, weight, sweep_, 0);
    touch(centre);
    if (++linesInBlock_ == kBlockLines) {
        carry();
    }
}

void LineAccumulator::addMerged(double centre, float weight) {
    addInterpolatedGaussianLine(table_,
                                std::span<float>(block_).first(static_cast<std::size_t>(points_)),
                                centre, halfWidth_, weight, sweep_);
    touch(centre);
    if (++linesInBlock_ == kBlockLines) {
        carry();
    }
}

// Must cover every point a line wrote, since carry neither sums nor clears points outside the
// range.
void LineAccumulator::touch(double centre) {
    // The line's centre sits at point index (centre - fieldMin) / fieldStep; it reaches
    // halfWidth * reach to either side. A range that is not finite means the whole trace.
    const double middle = (centre - sweep_.fieldMin) / fieldStep_;
    const double low = middle - lowOffset_;
    const double high = middle + lowOffset_;
    if (std::isfinite(low) && std::isfinite(high)) {
        // The clamps leave low above high for a line wholly off the trace, so alone it gives carry
        // nothing to do.
        touchedLow_ =
            std::min(touchedLow_, static_cast<int>(std::clamp(low, 0.0, double(points_))));
        touchedHigh_ =
            std::max(touchedHigh_, static_cast<int>(std::clamp(high, -1.0, points_ - 1.0)));
    } else {
        touchedLow_ = 0;
        touchedHigh_ = points_ - 1;
    }
}

void LineAccumulator::carry() {
    for (int i = touchedLow_; i <= touchedHigh_; ++i) {
        const auto index = static_cast<std::size_t>(i);
        sum_[index] += block_[index];
        block_[index] = 0.0f;
    }
    linesInBlock_ = 0;
    // Low above high marks an empty range.
    touchedLow_ = points_;
    touchedHigh_ = -1;
}

void LineAccumulator::addTo(std::span<float> values) {
    // Brings in the unfinished block. The sum is not cleared, so a second addTo would add every
    // line again.
    carry();
    const std::size_t n = std::min(values.size(), static_cast<std::size_t>(points_));
    for (std::size_t i = 0; i < n; ++i) {
        values[i] = static_cast<float>(values[i] + sum_[i]);
    }
}

}  // namespace epr::radicals
