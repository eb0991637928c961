#pragma once

#include <span>

#include "integerspin/doublet_parameters.hpp"

namespace epr::integerspin {

// One cos(theta) row of the grid, in the quantities its points are computed from (all in gauss
// or their squares, as the row's field offsets give them).
struct RowTerms {
    float resonance = 0.0f;  // Bc: the resonance field of the row without splitting
    float centre = 0.0f;     // S: the square root of G at the distribution's centre
    float width = 0.0f;      // Q: G at the distribution's width
    float factor = 0.0f;     // the row's intensity factor
    float tan2 = 0.0f;       // tan^2(theta), by which the normal mode differs
    IntensityLaw law = IntensityLaw::own;
};

// Points first ... end - 1 of a row.
struct PointSpan {
    int first = 0;
    int end = 0;
};

// The points of 0 ... count - 1 whose Gaussian factor exp(-(sqrt(G) - S)^2 / Q) may be anything
// but zero in single precision; every point outside adds exactly +0 to both traces, so leaving
// it out changes no bit of any sum. The span is found from the row's terms in double precision
// with a wide margin (the exponential is 0 below -103.98, the span keeps what lies above -120,
// and two points more on each side); where the single-precision points could stray from that
// estimate (a sweep through negative fields, a step below 1e-4 of the fields, a distribution
// narrower than 1e-10 of its centre) it is the whole row.
PointSpan gaussianSpan(const RowTerms& row, float fieldMin, float step, int count);

// Adds the row's absorption at the span's points B = fieldMin + j step: with d = Bc - B and
// G = max(d (2 - d / Bc), 0), H = exp(-(sqrt(G) - S)^2 / Q) W factor with W = G (the program's
// own law) or sqrt(G) (the textbook law), H to `parallel` and tan2 H / 2 to `normal`. Bit for bit
// the same sums whether eight points are computed at once (where `laneExpMatchesLibrary`) or one
// by one.
void addRowAbsorption(const RowTerms& row, float fieldMin, float step, PointSpan span,
                      std::span<float> parallel, std::span<float> normal);

}  // namespace epr::integerspin
