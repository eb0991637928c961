#include "lineshape/faddeeva.hpp"

#include <cerf.h>

namespace epr::lineshape {

std::complex<double> faddeeva(std::complex<double> z) {
    // libcerf speaks C99 complex numbers; g++ gives them as __complex__ double.
    double _Complex argument;
    __real__ argument = z.real();
    __imag__ argument = z.imag();
    const double _Complex w = w_of_z(argument);
    return {__real__ w, __imag__ w};
}

double voigtProfile(double x, double sigma, double gamma) {
    return voigt(x, sigma, gamma);
}

}  // namespace epr::lineshape
