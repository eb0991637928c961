#include "lineshape/modulation.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include <unsupported/Eigen/SpecialFunctions>

#include "lineshape/broadening.hpp"  // kLongestTrace
#include "lineshape/real_transform.hpp"

namespace epr::lineshape {

namespace {

using Complex = std::complex<double>;

// Zeros beyond the modulation's reach on each side, so that nothing wraps round.
constexpr std::size_t kGuardPoints = 16;

// The multiplier of bin k (angular, per unit of the grid) for harmonic h and half amplitude
// a: i^h h! J_h(k a) / (a / 2)^h, or (ik)^h without modulation.
Complex multiplier(int harmonic, double k, double a) {
    if (a == 0.0) {
        return harmonic == 0 ? Complex(1.0) : harmonic == 1 ? Complex(0.0, k) : Complex(-k * k);
    }
    const double ka = k * a;
    switch (harmonic) {
        case 0:
            return besselJ(0, ka);
        case 1:
            return {0.0, 2.0 * besselJ(1, ka) / a};
        default:
            return -8.0 * besselJ(2, ka) / (a * a);
    }
}

}  // namespace

double besselJ(int order, double x) {
    switch (order) {
        case 0:
            return Eigen::numext::bessel_j0(x);
        case 1:
            return Eigen::numext::bessel_j1(x);
        default:
            break;
    }
    if (std::abs(x) >= 2.0) {
        return 2.0 * Eigen::numext::bessel_j1(x) / x - Eigen::numext::bessel_j0(x);
    }
    // sum_k (-1)^k (x/2)^(2k+2) / (k! (k+2)!): below 2 each term is at most 1 / (k (k + 2)) of
    // the one before, so twenty terms are far more than double precision needs.
    const double q = 0.25 * x * x;
    double term = 0.5 * q;
    double sum = term;
    for (int k = 1; k < 20; ++k) {
        term *= -q / (k * (k + 2.0));
        sum += term;
    }
    return sum;
}

ShapeRefusal modulatedHarmonic(std::span<const double> absorption, const SampleGrid& grid,
                               int harmonic, double modulation, std::span<double> result) {
    if (harmonic < 0 || harmonic > kHighestHarmonic) {
        return ShapeRefusal::harmonicNotUsable;
    }
    if (const ShapeRefusal g = checkGrid(grid); g != ShapeRefusal::none) {
        return g;
    }
    if (!std::isfinite(modulation) || modulation < 0.0) {
        return ShapeRefusal::modulationNotUsable;
    }
    if (result.size() != absorption.size()) {
        return ShapeRefusal::lengthsDiffer;
    }
    if (absorption.size() > kLongestTrace) {
        return ShapeRefusal::traceTooLong;
    }
    if (!std::all_of(absorption.begin(), absorption.end(),
                     [](double v) { return std::isfinite(v); })) {
        return ShapeRefusal::valueNotFinite;
    }
    const std::size_t n = absorption.size();
    if (n == 0) {
        return ShapeRefusal::none;
    }
    if (n == 1) {
        // A single point is its own straight line, with no slope.
        result[0] = harmonic == 0 ? absorption[0] : 0.0;
        return ShapeRefusal::none;
    }
    const double sweep = static_cast<double>(n - 1) * grid.step;
    if (modulation > kLargestModulationPerSweep * sweep) {
        return ShapeRefusal::modulationTooLarge;
    }
    const double a = 0.5 * modulation;
    const std::size_t pad = static_cast<std::size_t>(std::ceil(a / grid.step)) + kGuardPoints;

    // The straight line through the end points, and what is left of the trace without it.
    const double start = absorption.front();
    const double rise = (absorption.back() - start) / static_cast<double>(n - 1);
    const auto trend = [&](std::size_t i) { return start + rise * static_cast<double>(i); };

    RealTransform transform(transformLength(n + 2 * pad));
    std::vector<double> padded(transform.length(), 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        padded[pad + i] = absorption[i] - trend(i);
    }
    std::vector<Complex> spectrum(transform.bins());
    transform.forward(padded, spectrum);
    const double length = static_cast<double>(transform.length());
    const double kPerBin = 2.0 * std::numbers::pi / (length * grid.step);
    for (std::size_t m = 0; m < spectrum.size(); ++m) {
        spectrum[m] *= multiplier(harmonic, kPerBin * static_cast<double>(m), a);
    }
    // An odd harmonic's multiplier is imaginary, which the Nyquist bin of a real sequence
    // cannot hold.
    if (harmonic == 1) {
        spectrum.back() = 0.0;
    }
    transform.inverse(spectrum, padded);

    const double slope = rise / grid.step;
    for (std::size_t i = 0; i < n; ++i) {
        const double line = harmonic == 0 ? trend(i) : harmonic == 1 ? slope : 0.0;
        result[i] = padded[pad + i] + line;
    }
    return ShapeRefusal::none;
}

ShapeRefusal numericalHarmonic(std::span<const double> absorption, const SampleGrid& grid,
                               int harmonic, std::span<double> result) {
    return modulatedHarmonic(absorption, grid, harmonic, 0.0, result);
}

}  // namespace epr::lineshape
