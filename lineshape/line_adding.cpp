#include "lineshape/line_adding.hpp"

#include <algorithm>
#include <cmath>

#include "lineshape/shape_functions.hpp"

namespace epr::lineshape {

namespace {

// Points i = first ... last, at offset start + i * step from the centre.
struct PointRange {
    std::size_t first = 0;
    std::size_t last = 0;
    double start = 0.0;
    bool empty = true;
};

PointRange pointsWithinReach(std::size_t size, const SampleGrid& grid, double centre,
                             double reach) {
    PointRange range;
    if (size == 0) {
        return range;
    }
    // Fractional point numbers of the reach's two ends, clamped to the trace before they
    // become integers (a line far outside would overflow them).
    const double lastPoint = static_cast<double>(size - 1);
    const double low = std::ceil((centre - reach - grid.first) / grid.step);
    const double high = std::floor((centre + reach - grid.first) / grid.step);
    if (!(low <= lastPoint) || !(high >= 0.0) || low > high) {
        return range;
    }
    range.first = static_cast<std::size_t>(std::max(low, 0.0));
    range.last = static_cast<std::size_t>(std::min(high, lastPoint));
    range.start = grid.first - centre;
    range.empty = false;
    return range;
}

template <class Shape>
void addPoints(std::span<double> trace, const PointRange& range, double step, double scale,
               Shape shape) {
    for (std::size_t i = range.first; i <= range.last; ++i) {
        trace[i] += scale * shape(range.start + static_cast<double>(i) * step);
    }
}

}  // namespace

void addLine(std::span<double> trace, const SampleGrid& grid, const LineProfile& profile,
             const Line& line) {
    if (checkGrid(grid) != ShapeRefusal::none || !std::isfinite(line.centre) ||
        !std::isfinite(line.height)) {
        return;
    }
    const PointRange range = pointsWithinReach(trace.size(), grid, line.centre, profile.reach());
    if (range.empty) {
        return;
    }
    const double scale = line.height / profile.peakAbsorption();
    const int h = profile.harmonic();
    const ShapeParts parts = shapeParts(profile.shape());
    switch (profile.effectiveKind()) {
        case ShapeKind::gaussian:
            addPoints(trace, range, grid.step, scale,
                      [&](double x) { return gaussianHarmonic(h, x, parts.sigma); });
            break;
        case ShapeKind::lorentzian:
            addPoints(trace, range, grid.step, scale,
                      [&](double x) { return lorentzianHarmonic(h, x, parts.gamma); });
            break;
        case ShapeKind::voigt:
            addPoints(trace, range, grid.step, scale,
                      [&](double x) { return voigtHarmonic(h, x, parts.sigma, parts.gamma); });
            break;
    }
}

}  // namespace epr::lineshape
