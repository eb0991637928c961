#pragma once

// The Faddeeva function w(z) = exp(-z^2) erfc(-iz), from libcerf, in the standard library's
// complex type.

#include <complex>

namespace epr::lineshape {

std::complex<double> faddeeva(std::complex<double> z);

// The Voigt profile of libcerf: the unit-area convolution of a Gaussian of standard deviation
// sigma and a Lorentzian of half width gamma, at x.
double voigtProfile(double x, double sigma, double gamma);

}  // namespace epr::lineshape
