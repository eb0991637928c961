#include "lineshape/line_profile.hpp"

#include <algorithm>
#include <cmath>

#include "lineshape/shape_functions.hpp"

namespace epr::lineshape {

namespace {

double valueOf(ShapeKind kind, const ShapeParts& parts, int harmonic, double x) {
    switch (kind) {
        case ShapeKind::gaussian:
            return gaussianHarmonic(harmonic, x, parts.sigma);
        case ShapeKind::lorentzian:
            return lorentzianHarmonic(harmonic, x, parts.gamma);
        case ShapeKind::voigt:
            break;
    }
    return voigtHarmonic(harmonic, x, parts.sigma, parts.gamma);
}

// A Voigt whose Gaussian part is below kVoigtPartRatio of its Lorentzian differs from the
// Lorentzian by (sigma / gamma)^2 of its peak; one whose Lorentzian part is that small adds to
// the Gaussian a tail below gamma / sigma of the Gaussian's peak.
ShapeKind effectiveKindOf(const LineShape& shape) {
    if (shape.kind == ShapeKind::voigt) {
        if (shape.gaussianWidth <= kVoigtPartRatio * shape.lorentzianWidth) {
            return ShapeKind::lorentzian;
        }
        if (shape.lorentzianWidth <= kVoigtPartRatio * shape.gaussianWidth) {
            return ShapeKind::gaussian;
        }
    }
    return shape.kind;
}

constexpr int kBisections = 100;

// The absorption's full width at half height. The Voigt's lies between the larger of its two
// widths and their sum; its half-height point is found by bisection.
double fullWidthOf(ShapeKind kind, const LineShape& shape, const ShapeParts& parts) {
    if (kind == ShapeKind::gaussian) {
        return shape.gaussianWidth;
    }
    if (kind == ShapeKind::lorentzian) {
        return shape.lorentzianWidth;
    }
    const double half = 0.5 * valueOf(kind, parts, 0, 0.0);
    double inside = 0.5 * std::max(shape.gaussianWidth, shape.lorentzianWidth);
    double outside = 0.5 * (shape.gaussianWidth + shape.lorentzianWidth);
    for (int i = 0; i < kBisections && outside - inside > 1e-15 * outside; ++i) {
        const double middle = 0.5 * (inside + outside);
        (valueOf(kind, parts, 0, middle) > half ? inside : outside) = middle;
    }
    return inside + outside;
}

// The largest |value| of the harmonic. The absorption and the second derivative peak at the
// centre; the first derivative's extremum lies inside the half width (a Gaussian's at 0.42, a
// Lorentzian's at 0.29 full widths): a scan, then a golden-section search around its best.
double peakMagnitudeOf(ShapeKind kind, const ShapeParts& parts, int harmonic, double width) {
    const auto magnitude = [&](double x) { return std::abs(valueOf(kind, parts, harmonic, x)); };
    constexpr int kScan = 64;
    const double scanStep = width / kScan;
    int best = 0;
    for (int i = 1; i <= kScan; ++i) {
        if (magnitude(i * scanStep) > magnitude(best * scanStep)) {
            best = i;
        }
    }
    double low = std::max(0, best - 1) * scanStep;
    double high = (best + 1) * scanStep;
    const double ratio = 0.5 * (std::sqrt(5.0) - 1.0);
    for (int i = 0; i < kBisections && high - low > 1e-12 * width; ++i) {
        const double a = high - ratio * (high - low);
        const double b = low + ratio * (high - low);
        if (magnitude(a) > magnitude(b)) {
            high = b;
        } else {
            low = a;
        }
    }
    return std::max({magnitude(0.5 * (low + high)), magnitude(best * scanStep), magnitude(0.0)});
}

// Beyond one full width every harmonic's magnitude falls monotonically (its last extremum lies
// inside it), so the reach is where the magnitude falls to the tolerance: bracketed by
// doubling from one full width, then bisected.
double reachOf(ShapeKind kind, const ShapeParts& parts, int harmonic, double width, double peak) {
    const double limit = kReachTolerance * peak;
    const auto above = [&](double x) {
        return std::abs(valueOf(kind, parts, harmonic, x)) > limit;
    };
    double inside = width;
    if (!above(inside)) {
        return inside;
    }
    double outside = 2.0 * inside;
    while (above(outside)) {
        inside = outside;
        outside *= 2.0;
    }
    for (int i = 0; i < kBisections && outside - inside > 1e-12 * outside; ++i) {
        const double middle = 0.5 * (inside + outside);
        (above(middle) ? inside : outside) = middle;
    }
    return outside;
}

}  // namespace

double LineProfile::value(double offset) const {
    return valueOf(kind_, parts_, harmonic_, offset);
}

std::optional<LineProfile> lineProfile(const LineShape& shape, int harmonic) {
    if (checkShape(shape, harmonic) != ShapeRefusal::none) {
        return std::nullopt;
    }
    LineProfile p;
    p.shape_ = shape;
    p.harmonic_ = harmonic;
    p.kind_ = effectiveKindOf(shape);
    p.parts_ = shapeParts(shape);
    p.fullWidth_ = fullWidthOf(p.kind_, shape, p.parts_);
    p.peakAbsorption_ = valueOf(p.kind_, p.parts_, 0, 0.0);
    p.peakMagnitude_ = peakMagnitudeOf(p.kind_, p.parts_, harmonic, p.fullWidth_);
    p.reach_ = reachOf(p.kind_, p.parts_, harmonic, p.fullWidth_, p.peakMagnitude_);
    return p;
}

}  // namespace epr::lineshape
