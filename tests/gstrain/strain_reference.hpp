/*
 * Averages strain-broadened lines of the enabled components over directions and turns the sums on
 * the g grid into a normalised second-derivative field spectrum. Every direction gets its own g,
 * intensity and width in double precision, and the line adder puts that line into a float buffer.
 * The buffer is emptied into double sums after each row of constant cos(theta). The finished sums
 * are scaled, mapped to field and differentiated one component at a time. Normalisation comes
 * last, on the total, so that the components keep their relative weights.
 */
#pragma once

// Marlinth's sum spectrum on a very fine cos(theta) x phi grid of midpoints over the whole
// sphere, counters and sums in double precision: what either orientation average converges to.
// Lines go through the kernel's own g-space line adder and field conversion.

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "gstrain/strain_kernel.hpp"
#include "tests/support/powder_reference.hpp"

namespace epr::gstrain {

// Both step counts must be positive, as they divide the weight of a direction.
inline SpectrumTrace referenceStrainSpectrum(const MarlinthParameters& p, int cosThetaSteps,
                                             int phiSteps) {
    auto table = std::make_unique<StrainLineTable>();
    buildStrainLineTable(*table);
    const StrainGrid grid = makeStrainGrid(p.sweep);
    const int a = grid.points;
    const int n = p.sweep.pointCount;
    const double r = residualBroadening(p.residualWidth, grid.gStep);
    std::vector<float> scratch(static_cast<std::size_t>(3 * a));
    std::vector<double> sum(scratch.size());
    std::vector<double> total(static_cast<std::size_t>(n));
    for (const StrainComponent& c : p.species) {
        if (c.enabled != kFlagOn) {
            continue;
        }
        std::fill(sum.begin(), sum.end(), 0.0);
        const double gx = c.gX, gy = c.gY, gz = c.gZ;
        for (int row = 0; row < cosThetaSteps; ++row) {
            // Equal steps in cos(theta) cover equal solid angles, so no sin(theta) weight is
            // needed. Four steps give 0.75, 0.25, -0.25 and -0.75, never a pole.
            const double u = 1.0 - 2.0 * (row + 0.5) / cosThetaSteps;
            const double sinTheta = std::sqrt(1.0 - u * u);
            for (int step = 0; step < phiSteps; ++step) {
                const double phi = 2.0 * std::numbers::pi * (step + 0.5) / phiSteps;
                const double lx = sinTheta * std::cos(phi), ly = sinTheta * std::sin(phi), lz = u;
                const double g2 = gx * gx * lx * lx + gy * gy * ly * ly + gz * gz * lz * lz;
                // With g = 2 on all axes this is 12 - 16 / 4 = 8 in any direction. g2 is a divisor
                // here and in the width, so it must not be zero.
                const double intensity = gx * gx + gy * gy + gz * gz -
                                         (std::pow(gx, 4) * lx * lx + std::pow(gy, 4) * ly * ly +
                                          std::pow(gz, 4) * lz * lz) /
                                             g2;
                // The products under the roots must not be negative, or the sum becomes NaN.
                const double strain = gx * c.wXX * lx * lx + gy * c.wYY * ly * ly +
                                      gz * c.wZZ * lz * lz +
                                      2.0 * (std::sqrt(gy * gz) * c.wYZ * ly * lz +
                                             std::sqrt(gx * gz) * c.wXZ * lx * lz +
                                             std::sqrt(gx * gy) * c.wXY * lx * ly);
                // The widths add in quadrature. With g = 2 and equal diagonal strains w alone,
                // strain is 2w and the first term is w * w.
                const double width = std::sqrt(strain * strain / g2 + r * r);
                addStrainLine(scratch, *table, static_cast<float>(intensity),
                              static_cast<float>(width), static_cast<float>(std::sqrt(g2)), grid);
            }
            // Floats gather one row at most, which limits rounding. Without the reset a row would
            // be counted again in the next.
            for (std::size_t k = 0; k < scratch.size(); ++k) {
                sum[k] += scratch[k];
                scratch[k] = 0.0f;
            }
        }
        // The grid part, per direction and by ratio, then in field space.
        const double scale = c.ratio / (static_cast<double>(grid.gStep) * cosThetaSteps * phiSteps);
        std::vector<float> cells(scratch.size());
        for (int k = 0; k < a; ++k) {
            // The buffer is three grids long, and the middle one, from index a, is read back.
            cells[static_cast<std::size_t>(k)] =
                static_cast<float>(scale * sum[static_cast<std::size_t>(a + k)]);
        }
        SpectrumTrace species;
        toFieldSpace(cells, grid, p.sweep, species.first(n));
        differentiateTrace(species.first(n), DerivativeForm::second);
        for (int i = 0; i < n; ++i) {
            total[static_cast<std::size_t>(i)] += species.values[static_cast<std::size_t>(i)];
        }
    }
    SpectrumTrace result;
    for (int i = 0; i < n; ++i) {
        result.values[static_cast<std::size_t>(i)] =
            static_cast<float>(total[static_cast<std::size_t>(i)]);
    }
    result.amplitude = normaliseTrace(result.first(n));
    return result;
}

}  // namespace epr::gstrain
