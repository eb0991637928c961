#pragma once

#include <array>
#include <span>

#include "shell/line_shape.hpp"
#include "shell/spectrum_trace.hpp"

namespace epr::radicals {

// Adds many Gaussian lines with the shared line table without the loss of single-precision
// summation: a component of 10^8 lines adds terms far below the last digit of the running sum,
// and a plain single-precision trace would drift by percents of its peak-to-peak. Lines go into
// a single-precision block with addGaussianLine; every kBlockLines lines the points the block
// has touched are carried into a double-precision sum, so that no point of the block sums more
// than kBlockLines single-precision terms.
class LineAccumulator {
  public:
    static constexpr int kBlockLines = 128;

    LineAccumulator(const LineShapeTable& table, const SweepSettings& sweep, float halfWidth);

    // One line, endMargin 0.
    void add(float centre, float weight);
    // One merged line, read from the table by interpolation (addInterpolatedGaussianLine).
    void addMerged(double centre, float weight);
    // Adds the sum of every line so far to the first values of `values`.
    void addTo(std::span<float> values);

  private:
    void touch(double centre);
    void carry();

    const LineShapeTable& table_;
    const SweepSettings& sweep_;
    float halfWidth_;
    int points_;
    double lowOffset_;  // (halfWidth * reach) / fieldStep + 2, in points
    double fieldStep_;
    int linesInBlock_ = 0;
    int touchedLow_;  // zero-based range of points the block may have touched
    int touchedHigh_;
    std::array<float, kTraceCapacity> block_{};
    std::array<double, kTraceCapacity> sum_{};
};

}  // namespace epr::radicals
