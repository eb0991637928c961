#include "lineshape/real_transform.hpp"

#include <algorithm>

#include <unsupported/Eigen/FFT>

namespace epr::lineshape {

struct RealTransform::Plan {
    Eigen::FFT<double> fft;
};

std::size_t transformLength(std::size_t n) {
    std::size_t best = 4;
    while (best < n) {
        best *= 2;
    }
    // Every 4 * 3^b * 5^c * 2^a not below n, the smallest of them.
    for (std::size_t threes = 4; threes < best; threes *= 3) {
        for (std::size_t fives = threes; fives < best; fives *= 5) {
            std::size_t candidate = fives;
            while (candidate < n) {
                candidate *= 2;
            }
            best = std::min(best, candidate);
        }
    }
    return best;
}

RealTransform::RealTransform(std::size_t length)
    : length_(length), plan_(std::make_unique<Plan>()) {
    plan_->fft.SetFlag(Eigen::FFT<double>::HalfSpectrum);
}

RealTransform::~RealTransform() = default;

void RealTransform::forward(std::span<const double> samples,
                            std::span<std::complex<double>> spectrum) {
    if (samples.size() < length_ || spectrum.size() < bins()) {
        return;
    }
    plan_->fft.fwd(spectrum.data(), samples.data(), static_cast<Eigen::Index>(length_));
}

void RealTransform::inverse(std::span<const std::complex<double>> spectrum,
                            std::span<double> samples) {
    if (samples.size() < length_ || spectrum.size() < bins()) {
        return;
    }
    plan_->fft.inv(samples.data(), spectrum.data(), static_cast<Eigen::Index>(length_));
}

}  // namespace epr::lineshape
