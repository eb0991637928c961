#include "fitting/noise_estimate.hpp"

#include <algorithm>
#include <cmath>

namespace epr::fitting {

namespace {

// The median absolute value of a normal variable of unit rms.
constexpr double kMedianOfUnitNormal = 0.674489750196;
// The rms of the second difference of white noise of unit rms: sqrt(1 + 4 + 1).
constexpr double kSecondDifferenceRms = 2.44948974278;

}  // namespace

double noiseRms(std::span<const double> values) {
    if (values.size() < 5) {
        return 0.0;
    }
    std::vector<double> bends;
    bends.reserve(values.size() - 2);
    for (std::size_t i = 1; i + 1 < values.size(); ++i) {
        const double bend = values[i - 1] - 2.0 * values[i] + values[i + 1];
        if (!std::isfinite(bend)) {
            return 0.0;
        }
        bends.push_back(std::fabs(bend));
    }
    const auto middle = bends.begin() + static_cast<std::ptrdiff_t>(bends.size() / 2);
    std::nth_element(bends.begin(), middle, bends.end());
    return *middle / (kMedianOfUnitNormal * kSecondDifferenceRms);
}

std::vector<double> noiseWeights(std::span<const double> noise) {
    std::vector<double> weights(noise.size(), 1.0);
    const bool told = !noise.empty() && std::all_of(noise.begin(), noise.end(), [](double n) {
        return n > 0.0 && std::isfinite(n);
    });
    if (!told) {
        return weights;
    }
    for (std::size_t s = 0; s < noise.size(); ++s) {
        weights[s] = noise.front() / noise[s];
    }
    return weights;
}

}  // namespace epr::fitting
