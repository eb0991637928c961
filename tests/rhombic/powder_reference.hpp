#pragma once

// Pellion's powder spectrum on a very fine cos(theta) x phi grid of midpoints over one octant,
// counters and sums in double precision: what either orientation average converges to.

#include <cmath>
#include <numbers>

#include "rhombic/powder_kernel.hpp"
#include "shell/line_shape.hpp"
#include "tests/support/powder_reference.hpp"

namespace epr::rhombic {

inline SpectrumTrace referenceRhombicPowder(const PowderParameters& p, int cosThetaSteps,
                                            int phiSteps) {
    LineShapeTable table;
    buildLineShapeTable(table);
    const int n = p.sweep.pointCount;
    SpectrumTrace scratch;
    testing::DoubleSum sum(n);
    const double k = kResonanceConstant * p.sweep.frequency;
    const double gx2 = p.gX * p.gX, gy2 = p.gY * p.gY, gz2 = p.gZ * p.gZ;
    const double wx = std::pow(p.widthX * gx2, 2), wy = std::pow(p.widthY * gy2, 2),
                 wz = std::pow(p.widthZ * gz2, 2);
    for (int row = 0; row < cosThetaSteps; ++row) {
        const double u = (row + 0.5) / cosThetaSteps;
        for (int step = 0; step < phiSteps; ++step) {
            const double phi = std::numbers::pi / 2.0 * (step + 0.5) / phiSteps;
            const double s = std::pow(std::sin(phi), 2);
            const double lx = (1 - s) * (1 - u * u), ly = s * (1 - u * u), lz = u * u;
            const double g2 = gx2 * lx + gy2 * ly + gz2 * lz;
            const double width = std::sqrt((wx * lx + wy * ly + wz * lz) / (g2 * g2) + 1.0);
            const double weight =
                (gx2 + gy2 + gz2 - (gx2 * gx2 * lx + gy2 * gy2 * ly + gz2 * gz2 * lz) / g2) /
                std::sqrt(g2);
            const auto field = static_cast<float>(k / std::sqrt(g2));
            if (field >= p.sweep.fieldMin && field <= p.sweep.fieldMax) {
                addGaussianLine(table, scratch.values, field, static_cast<float>(width),
                                static_cast<float>(weight), p.sweep, 3);
            }
        }
        sum.take(scratch.values);
    }
    SpectrumTrace result = sum.trace();
    differentiateTrace(result.first(n));
    result.amplitude = normaliseTrace(result.first(n));
    return result;
}

}  // namespace epr::rhombic
