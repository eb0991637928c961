#pragma once

// Unit-area line shapes and their first and second derivatives in closed form, at an offset x
// from the centre. harmonic 0 is the absorption, 1 and 2 its derivatives (per unit of x).

#include <cmath>
#include <numbers>

namespace epr::lineshape {

// Gaussian of standard deviation sigma (full width at half height 2 sqrt(2 ln 2) sigma).
inline double gaussianHarmonic(int harmonic, double x, double sigma) {
    const double u = x / sigma;
    const double g = std::exp(-0.5 * u * u) / (sigma * std::sqrt(2.0 * std::numbers::pi));
    switch (harmonic) {
        case 0:
            return g;
        case 1:
            return -u / sigma * g;
        default:
            return (u * u - 1.0) / (sigma * sigma) * g;
    }
}

// Lorentzian of half width at half height gamma.
inline double lorentzianHarmonic(int harmonic, double x, double gamma) {
    const double d = 1.0 / (x * x + gamma * gamma);
    const double c = gamma / std::numbers::pi;
    switch (harmonic) {
        case 0:
            return c * d;
        case 1:
            return -2.0 * c * x * d * d;
        default:
            return 2.0 * c * (3.0 * x * x - gamma * gamma) * d * d * d;
    }
}

// The Voigt profile, the convolution of the two: V(x) = Re w(z) / (sigma sqrt(2 pi)) with
// z = (x + i gamma) / (sigma sqrt 2) and w the Faddeeva function. Its derivatives follow from
// w'(z) = -2 z w(z) + 2i / sqrt(pi):
//   V'(x)  = -Re[z w(z)] / (sigma^2 sqrt(pi)),
//   V''(x) = Re[(4 z^2 - 2) w(z) - 4 i z / sqrt(pi)] / (2 sqrt(2 pi) sigma^3).
// Far from the origin w(z) ~ i/sqrt(pi) (1/z + 1/(2 z^3) + 3/(4 z^5) + ...), and the leading
// terms cancel in both brackets (by |z|^2 and |z|^4): a nearly Lorentzian Voigt (sigma much
// below gamma) has |z| large at its very centre. There the brackets are summed from the
// series with the cancelling terms taken out, so they keep their digits. Needs sigma > 0 and
// gamma > 0.
double voigtHarmonic(int harmonic, double x, double sigma, double gamma);

}  // namespace epr::lineshape
