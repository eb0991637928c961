#pragma once

// What a line looks like: its shape (Gaussian, Lorentzian or their convolution, the Voigt
// profile), each given by full widths at half height, and which harmonic of it is recorded
// (0 absorption, 1 first derivative, 2 second derivative). Traces are sampled on an equidistant
// grid of any length, in double precision.

#include <string_view>

namespace epr::lineshape {

enum class ShapeKind { gaussian, lorentzian, voigt };

// Full widths at half height, in the unit of the grid (gauss on a field sweep, MHz on a
// frequency sweep), each used one from kNarrowestWidth to kWidestWidth (so that no power of a
// width the derivatives take leaves double precision). A Gaussian uses gaussianWidth only, a
// Lorentzian lorentzianWidth only; a Voigt profile uses both, and with one of them 0, or below
// kVoigtPartRatio of the other, it is the other shape (which it then matches to a billionth of
// its peak).
struct LineShape {
    ShapeKind kind = ShapeKind::gaussian;
    double gaussianWidth = 0.0;
    double lorentzianWidth = 0.0;
};

inline constexpr int kHighestHarmonic = 2;
inline constexpr double kNarrowestWidth = 1e-30;
inline constexpr double kWidestWidth = 1e30;
inline constexpr double kVoigtPartRatio = 1e-8;

// Point i of a trace lies at first + i * step (i = 0 ... size - 1).
struct SampleGrid {
    double first = 0.0;
    double step = 1.0;
};

// Why a shape, a grid or a request is refused.
enum class ShapeRefusal {
    none,
    widthNotUsable,       // a width used by the shape is not in kNarrowestWidth ... kWidestWidth
    harmonicNotUsable,    // the harmonic is not 0, 1 or 2
    gridNotUsable,        // the step is not finite or not above 0, or the first point not finite
    lengthsDiffer,        // a result does not have the length of its source
    valueNotFinite,       // the source holds a value that is not finite
    modulationNotUsable,  // the modulation amplitude is negative or not finite
    modulationTooLarge,   // more than kLargestModulationPerSweep times the trace's span
    traceTooLong,         // longer than the transforms are made for
};

std::string_view describe(ShapeRefusal refusal);

ShapeRefusal checkShape(const LineShape& shape, int harmonic);
ShapeRefusal checkGrid(const SampleGrid& grid);

// The shape's Gaussian and Lorentzian parts as the profile uses them: the Gaussian's standard
// deviation and the Lorentzian's half width at half height (0 where the shape has no such part).
struct ShapeParts {
    double sigma = 0.0;
    double gamma = 0.0;
};

ShapeParts shapeParts(const LineShape& shape);

}  // namespace epr::lineshape
