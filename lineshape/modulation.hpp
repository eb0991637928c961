#pragma once

// The harmonics of a computed absorption trace, with or without field modulation.
//
// Field modulation B(t) = B + a cos(wt), a half the peak-to-peak amplitude, detected at the
// harmonic h of w, records the Fourier coefficient
//   S_h(B) = (e_h / pi) * integral_0^pi f(B + a cos t) cos(h t) dt,   e_0 = 1, e_1 = e_2 = 2,
// of the absorption f. By the Jacobi-Anger expansion its Fourier transform is
//   S_h(k) = e_h i^h J_h(k a) F(k),
// F the absorption's transform and J_h the Bessel function of the first kind: the
// pseudo-modulation of Hyde, Pasenkiewicz-Gierula, Jesmanowicz and Antholine (Appl. Magn.
// Reson. 1, 483, 1990), computed here on the trace's discrete transform. For small a,
// S_h = e_h (a / 2)^h / h! * f^(h) + O(a^(h + 2)); the result given here is S_h divided by
// that factor,
//   M_h(k) = i^h h! J_h(k a) / (a / 2)^h * F(k),
// which goes over into the plain derivative f^(h), (ik)^h F(k), as a goes to 0 (multiply M_h
// by e_h (a / 2)^h / h! for the detected amplitude). Modulation 0 gives that limit: the
// derivative by the same transform, the numerical rule for an absorption with no analytic
// shape, so a fitted modulation amplitude meets no step at 0.
//
// The trace is made ready for the transform as a measured spectrum would be extended: the
// straight line through its first and last points is taken out (its harmonics are known:
// itself, its slope, 0) and added back, and the rest is padded with zeros beyond the
// modulation's reach on both sides, so the transform's periodicity wraps nothing into the
// trace. What the rest still has at the ends is a kink where it meets the padding, whose
// ringing in the derivative stays within about a tenth of the absorption's slope there.

#include <span>

#include "lineshape/line_shape.hpp"

namespace epr::lineshape {

// The largest modulation, peak to peak, per width of the trace's sweep ((points - 1) * step):
// the padding, and so the transform, grows with it.
inline constexpr double kLargestModulationPerSweep = 10.0;

// `modulation` is the peak-to-peak amplitude in the grid's unit (gauss on a field sweep); 0:
// none. `result` must have the absorption's length and may be the absorption itself.
ShapeRefusal modulatedHarmonic(std::span<const double> absorption, const SampleGrid& grid,
                               int harmonic, double modulation, std::span<double> result);

// The harmonic by the transform's derivative: modulatedHarmonic with modulation 0.
ShapeRefusal numericalHarmonic(std::span<const double> absorption, const SampleGrid& grid,
                               int harmonic, std::span<double> result);

// J_0, J_1, J_2 of the first kind at x (J_0 and J_1 from Eigen's special functions; J_2 by
// its power series below 2, by the recurrence 2 J_1(x) / x - J_0(x) above).
double besselJ(int order, double x);

}  // namespace epr::lineshape
