#pragma once

// One line shape and harmonic made ready for use: its unit-area value at an offset from the
// centre, the size of its absorption peak, its full width at half height, and its reach: the
// offset beyond which nothing of it is added, chosen so that what is left out is nowhere more
// than kReachTolerance of the recorded curve's largest magnitude.
//
// What the cut leaves (reach in full widths at half height, for harmonics 0, 1, 2):
//   Gaussian    2.23, 2.41, 2.50: the tail falls as exp(-x^2), nothing of note is left out.
//   Lorentzian  500, 72.7, 20.8: its tail falls only as a power of x (x^-2, x^-3, x^-4), so the
//               reach is long, and the tail beyond it still holds (2/pi) arctan(1/1000) =
//               6.4e-4 of the absorption's area, and the step at the cut is 1e-6 of the
//               height; the first harmonic's cut leaves its integral (the absorption) 5e-5 of
//               the height short at the cut. A double integral over a sweep of a few hundred
//               widths misses more than that to the sweep's ends anyway.
//   Voigt       between the two, set by the Lorentzian part's tail, found numerically.

#include <optional>

#include "lineshape/line_shape.hpp"

namespace epr::lineshape {

inline constexpr double kReachTolerance = 1e-6;

class LineProfile {
  public:
    // The unit-area shape's harmonic at `offset` from the centre (per unit of the grid to the
    // power of the harmonic).
    double value(double offset) const;

    const LineShape& shape() const { return shape_; }
    int harmonic() const { return harmonic_; }
    ShapeKind effectiveKind() const { return kind_; }  // a Voigt with one width 0: the other
    double reach() const { return reach_; }
    double fullWidth() const { return fullWidth_; }
    // The unit-area absorption at its centre: a line of height h has area h / peakAbsorption.
    double peakAbsorption() const { return peakAbsorption_; }
    // The largest magnitude of value(): the scale the reach's tolerance is measured against.
    double peakMagnitude() const { return peakMagnitude_; }

  private:
    friend std::optional<LineProfile> lineProfile(const LineShape& shape, int harmonic);

    LineShape shape_;
    int harmonic_ = 0;
    ShapeKind kind_ = ShapeKind::gaussian;
    ShapeParts parts_;
    double reach_ = 0.0;
    double fullWidth_ = 0.0;
    double peakAbsorption_ = 0.0;
    double peakMagnitude_ = 0.0;
};

// Empty when checkShape refuses the shape or harmonic.
std::optional<LineProfile> lineProfile(const LineShape& shape, int harmonic);

}  // namespace epr::lineshape
