#include "lineshape/line_shape.hpp"

#include <cmath>
#include <numbers>

namespace epr::lineshape {

namespace {

bool usableWidth(double width) {
    return width >= kNarrowestWidth && width <= kWidestWidth;
}

// Full width at half height of a Gaussian per standard deviation: 2 sqrt(2 ln 2).
const double kGaussianWidthPerSigma = 2.0 * std::sqrt(2.0 * std::numbers::ln2);

}  // namespace

std::string_view describe(ShapeRefusal refusal) {
    switch (refusal) {
        case ShapeRefusal::none:
            return "";
        case ShapeRefusal::widthNotUsable:
            return "the line width must be a number from 1e-30 to 1e30";
        case ShapeRefusal::harmonicNotUsable:
            return "the harmonic must be 0, 1 or 2";
        case ShapeRefusal::gridNotUsable:
            return "the sweep's step must be a finite number above 0";
        case ShapeRefusal::lengthsDiffer:
            return "the result must have as many points as the spectrum";
        case ShapeRefusal::valueNotFinite:
            return "the spectrum holds a value that is not a finite number";
        case ShapeRefusal::modulationNotUsable:
            return "the modulation amplitude must be a finite number, 0 or above";
        case ShapeRefusal::modulationTooLarge:
            return "the modulation amplitude must be at most ten times the sweep's width";
        case ShapeRefusal::traceTooLong:
            return "the spectrum has too many points";
    }
    return "";
}

ShapeRefusal checkShape(const LineShape& shape, int harmonic) {
    if (harmonic < 0 || harmonic > kHighestHarmonic) {
        return ShapeRefusal::harmonicNotUsable;
    }
    switch (shape.kind) {
        case ShapeKind::gaussian:
            return usableWidth(shape.gaussianWidth) ? ShapeRefusal::none
                                                    : ShapeRefusal::widthNotUsable;
        case ShapeKind::lorentzian:
            return usableWidth(shape.lorentzianWidth) ? ShapeRefusal::none
                                                      : ShapeRefusal::widthNotUsable;
        case ShapeKind::voigt: {
            const double g = shape.gaussianWidth;
            const double l = shape.lorentzianWidth;
            const bool eachUsable = (g == 0.0 || usableWidth(g)) && (l == 0.0 || usableWidth(l));
            return eachUsable && (g > 0.0 || l > 0.0) ? ShapeRefusal::none
                                                      : ShapeRefusal::widthNotUsable;
        }
    }
    return ShapeRefusal::widthNotUsable;
}

ShapeRefusal checkGrid(const SampleGrid& grid) {
    return std::isfinite(grid.first) && std::isfinite(grid.step) && grid.step > 0.0
               ? ShapeRefusal::none
               : ShapeRefusal::gridNotUsable;
}

ShapeParts shapeParts(const LineShape& shape) {
    ShapeParts parts;
    if (shape.kind != ShapeKind::lorentzian) {
        parts.sigma = shape.gaussianWidth / kGaussianWidthPerSigma;
    }
    if (shape.kind != ShapeKind::gaussian) {
        parts.gamma = 0.5 * shape.lorentzianWidth;
    }
    return parts;
}

}  // namespace epr::lineshape
