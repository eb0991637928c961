#pragma once

// Helpers of the converged references: a spectrum summed in double precision, one row of the
// orientation grid at a time in a single-precision scratch trace (so no sum of single-precision
// values ever grows long), and the deviation of a spectrum from a reference.

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "shell/spectrum_trace.hpp"

namespace epr::testing {

class DoubleSum {
  public:
    explicit DoubleSum(int points) : sum_(static_cast<std::size_t>(points), 0.0) {}

    // Adds the scratch trace into the sum and clears it.
    void take(std::span<float> scratch) {
        for (std::size_t i = 0; i < sum_.size() && i < scratch.size(); ++i) {
            sum_[i] += scratch[i];
            scratch[i] = 0.0f;
        }
    }

    // The sum as a single-precision trace.
    SpectrumTrace trace() const {
        SpectrumTrace result;
        for (std::size_t i = 0; i < sum_.size(); ++i) {
            result.values[i] = static_cast<float>(sum_[i]);
        }
        return result;
    }

  private:
    std::vector<double> sum_;
};

// max |spectrum - reference| over the first n points, over the reference's peak-to-peak.
inline double deviationOfPeakToPeak(std::span<const float> spectrum,
                                    std::span<const float> reference) {
    const auto [low, high] = std::minmax_element(reference.begin(), reference.end());
    double largest = 0.0;
    for (std::size_t i = 0; i < reference.size() && i < spectrum.size(); ++i) {
        largest = std::max(largest, std::abs(static_cast<double>(spectrum[i]) - reference[i]));
    }
    return largest / (static_cast<double>(*high) - *low);
}

}  // namespace epr::testing
