#pragma once

// The discrete Fourier transform of real sequences, for the convolutions and the modulation:
// Eigen's FFT module (its kissfft back end, in libeigen3-dev, which the suite already builds
// on). Any length works; lengths of the form 2^a 3^b 5^c, divisible by four, take its fast real
// path, so the sequences are padded to one of those.

#include <complex>
#include <cstddef>
#include <memory>
#include <span>

namespace epr::lineshape {

// The smallest length 2^a 3^b 5^c with a >= 2 that is at least n.
std::size_t transformLength(std::size_t n);

// One length's plan; its twiddle factors are its own, so each caller keeps its own plan.
class RealTransform {
  public:
    explicit RealTransform(std::size_t length);
    ~RealTransform();
    RealTransform(const RealTransform&) = delete;
    RealTransform& operator=(const RealTransform&) = delete;

    std::size_t length() const { return length_; }
    std::size_t bins() const { return length_ / 2 + 1; }

    // Both take `samples` of length() values and `spectrum` of bins() coefficients (shorter
    // spans: nothing is done).
    // bins() coefficients X_m = sum_j x_j exp(-2 pi i j m / length), m = 0 ... length / 2.
    void forward(std::span<const double> samples, std::span<std::complex<double>> spectrum);
    // The real sequence whose half spectrum is given, divided by the length (so it undoes
    // forward). The imaginary parts of the first and, the length being even, last bin are
    // ignored.
    void inverse(std::span<const std::complex<double>> spectrum, std::span<double> samples);

  private:
    struct Plan;
    std::size_t length_;
    std::unique_ptr<Plan> plan_;
};

}  // namespace epr::lineshape
