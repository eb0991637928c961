#include "lineshape/shape_functions.hpp"

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

#include "lineshape/faddeeva.hpp"

namespace epr::lineshape {

namespace {

using Complex = std::complex<double>;

constexpr double kInverseSqrtPi = std::numbers::inv_sqrtpi;
const double kSqrtTwo = std::numbers::sqrt2;
const double kSqrtTwoPi = std::sqrt(2.0 * std::numbers::pi);

// From this |z| on the brackets come from the asymptotic series: each term is (2n + 1) /
// (2 |z|^2) of the one before, so the terms fall to about exp(-|z|^2) = 2e-16 of the first
// before they grow again (n = 35), while the brackets formed from w(z) lose a factor
// |z|^4 / 2 = 650 of their precision to the cancellation at that radius.
constexpr double kSeriesRadius = 6.0;
constexpr int kMostSeriesTerms = 60;

// Re[z w(z)] without the term i/sqrt(pi): (i/sqrt(pi)) sum_{n>=1} c_n z^-2n, and
// Re[(4 z^2 - 2) w(z) - 4 i z / sqrt(pi)] = Re[(i/sqrt(pi)) sum_{n>=1} 4 n c_n z^-(2n+1)],
// with c_n = (2n - 1)!! / 2^n.
// In real arithmetic: the compiler's complex division guards against overflow through a
// library call, which took most of the time of a line's far tail (|z| is at least 6 here).
double seriesBracket(int harmonic, Complex z) {
    const double zr = z.real();
    const double zi = z.imag();
    const double squareR = zr * zr - zi * zi;
    const double squareI = 2.0 * zr * zi;
    const double squareSize = squareR * squareR + squareI * squareI;
    const double qr = squareR / squareSize;  // z^-2
    const double qi = -squareI / squareSize;
    double pr = qr;  // z^-2n
    double pi = qi;
    double c = 0.5;  // c_1
    double sumR = 0.0;
    double sumI = 0.0;
    double previous = std::numeric_limits<double>::infinity();
    for (int n = 1; n <= kMostSeriesTerms; ++n) {
        const double f = harmonic == 1 ? c : 4.0 * n * c;
        const double tr = f * pr;
        const double ti = f * pi;
        // Squared magnitudes, which cost no root. An asymptotic series: past its smallest
        // term the terms grow again.
        const double size = tr * tr + ti * ti;
        if (size >= previous) {
            break;
        }
        sumR += tr;
        sumI += ti;
        if (size <= 1e-34 * (sumR * sumR + sumI * sumI)) {
            break;
        }
        previous = size;
        c *= (2.0 * n + 1.0) / 2.0;
        const double nextR = pr * qr - pi * qi;
        pi = pr * qi + pi * qr;
        pr = nextR;
    }
    if (harmonic == 2) {
        // sum / z = sum * conj(z) / |z|^2
        const double size = zr * zr + zi * zi;
        sumI = (sumI * zr - sumR * zi) / size;
    }
    // Re[(i / sqrt(pi)) sum].
    return -sumI * kInverseSqrtPi;
}

double faddeevaBracket(int harmonic, Complex z) {
    const Complex w = faddeeva(z);
    if (harmonic == 1) {
        return (z * w).real();
    }
    return ((4.0 * z * z - 2.0) * w - Complex(0.0, 4.0 * kInverseSqrtPi) * z).real();
}

}  // namespace

double voigtHarmonic(int harmonic, double x, double sigma, double gamma) {
    if (harmonic == 0) {
        return voigtProfile(x, sigma, gamma);
    }
    const Complex z = Complex(x, gamma) / (sigma * kSqrtTwo);
    const double bracket = std::norm(z) >= kSeriesRadius * kSeriesRadius
                               ? seriesBracket(harmonic, z)
                               : faddeevaBracket(harmonic, z);
    if (harmonic == 1) {
        return -bracket * kInverseSqrtPi / (sigma * sigma);
    }
    return bracket / (2.0 * kSqrtTwoPi * sigma * sigma * sigma);
}

}  // namespace epr::lineshape
