/*
 * Adds the powder pattern of one species with g strain to the cells of a g grid. The products that
 * do not depend on direction are formed once, and each direction then yields a line with a centre,
 * a half width and an intensity. The same line calculation first sizes the quadrature and then
 * feeds the summation, so the node counts follow the lines that are actually added.
 */
#include "gstrain/converged_strain.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "gstrain/strain_kernel.hpp"
#include "shell/orientation_quadrature.hpp"

namespace epr::gstrain {

namespace {

// The g-space lines are sampled in cells of the grid and interpolated into the field sweep,
// which keeps the sum smooth in the line centre: a node step of 0.7 half widths is enough.
constexpr double kStrainHalfWidthsPerNode = 0.7;

struct StrainLine {
    double centre = 0.0;     // effective g
    double halfWidth = 0.0;  // g units
    double intensity = 0.0;
};

// What does not depend on the direction.
struct StrainTerms {
    double gX2, gY2, gZ2;
    double diagonalX, diagonalY, diagonalZ;  // g_i w_ii
    double offXY, offXZ, offYZ;              // sqrt(g_i g_j) w_ij
    double residual2;                        // the residual broadening squared
};

// The factors are widened to double before multiplying. The products under the roots must not be
// negative, or the off-diagonal terms become NaN and spoil the widths.
StrainTerms strainTerms(const StrainComponent& c, double residual) {
    StrainTerms t{};
    t.gX2 = static_cast<double>(c.gX) * c.gX;
    t.gY2 = static_cast<double>(c.gY) * c.gY;
    t.gZ2 = static_cast<double>(c.gZ) * c.gZ;
    t.diagonalX = static_cast<double>(c.gX) * c.wXX;
    t.diagonalY = static_cast<double>(c.gY) * c.wYY;
    t.diagonalZ = static_cast<double>(c.gZ) * c.wZZ;
    t.offXY = std::sqrt(static_cast<double>(c.gX) * c.gY) * c.wXY;
    t.offXZ = std::sqrt(static_cast<double>(c.gX) * c.gZ) * c.wXZ;
    t.offYZ = std::sqrt(static_cast<double>(c.gY) * c.gZ) * c.wYZ;
    t.residual2 = residual * residual;
    return t;
}

// For an isotropic g the intensity reduces to 3g² - g² = 2g². With g = 2 and diagonal widths of
// 0.01, strain is 0.02 and dividing by g gives back 0.01.
StrainLine strainLine(const StrainTerms& t, double cosTheta, double phi) {
    // Rounding can push the square of a cosine near 1 slightly above 1; the clamp keeps the root
    // real.
    const double sinTheta = std::sqrt(std::max(0.0, 1.0 - cosTheta * cosTheta));
    const double lx = sinTheta * std::cos(phi);
    const double ly = sinTheta * std::sin(phi);
    const double lz = cosTheta;
    const double lx2 = lx * lx, ly2 = ly * ly, lz2 = lz * lz;
    const double g2 = t.gX2 * lx2 + t.gY2 * ly2 + t.gZ2 * lz2;
    StrainLine line;
    line.centre = std::sqrt(g2);
    line.intensity = t.gX2 + t.gY2 + t.gZ2 -
                     (t.gX2 * t.gX2 * lx2 + t.gY2 * t.gY2 * ly2 + t.gZ2 * t.gZ2 * lz2) / g2;
    // The off-diagonal terms keep the signs of the direction cosines: they skew the pattern.
    const double strain = t.diagonalX * lx2 + t.diagonalY * ly2 + t.diagonalZ * lz2 +
                          2.0 * (t.offYZ * ly * lz + t.offXZ * lx * lz + t.offXY * lx * ly);
    // Strain and residual widths add as squares, so 0.03 and 0.04 give 0.05; squaring also removes
    // the sign of the strain.
    line.halfWidth = std::sqrt(strain * strain / g2 + t.residual2);
    return line;
}

}  // namespace

void accumulateConvergedSpecies(const MarlinthParameters& p, const StrainComponent& c,
                                const StrainGrid& grid, int phiSteps, std::span<float> cells,
                                int progressOffset, const ProgressReport& progress) {
    // Phi needs the full turn: changing the sign of lx alone reverses the XY and XZ terms and so
    // changes the width.
    constexpr double kTurn = 2.0 * std::numbers::pi;
    // With no steps, nothing is added to the cells and no progress is reported.
    if (phiSteps < 1 || p.thetaSteps < 1) {
        return;
    }
    const StrainTerms terms = strainTerms(c, residualBroadening(p.residualWidth, grid.gStep));
    const ProductRuleSize size = productRuleSize(
        [&](double theta, double phi) {
            // The probe supplies theta itself, while strainLine takes its cosine, as the
            // Gauss-Legendre nodes below do.
            const StrainLine line = strainLine(terms, std::cos(theta), phi);
            ProbeLines lines;
            lines.add(line.centre, line.halfWidth);
            return lines;
        },
        kTurn, kStrainHalfWidthsPerNode);
    const QuadratureNodes cosTheta = evenGaussLegendre(size.cosThetaNodes);
    const QuadratureNodes phi = midpointNodes(size.phiNodes, kTurn);
    // The requested grid sets only the amplitude and the progress rows here, not the nodes: 90 by
    // 180 steps give a factor of 16200 whatever the node counts.
    const double directions = static_cast<double>(p.thetaSteps) * phiSteps;
    for (int i = 0; i < cosTheta.count; ++i) {
        const auto ii = static_cast<std::size_t>(i);
        for (int j = 0; j < phi.count; ++j) {
            const auto jj = static_cast<std::size_t>(j);
            const StrainLine line = strainLine(terms, cosTheta.position[ii], phi.position[jj]);
            // Also skips a NaN centre. A centre of zero comes with a division by zero in the
            // intensity, which must not reach the cells.
            if (!(line.centre > 0.0)) {
                continue;
            }
            const double weight = directions * cosTheta.weight[ii] * phi.weight[jj];
            addStrainLine(cells, p.lineTable, static_cast<float>(weight * line.intensity),
                          static_cast<float>(line.halfWidth), static_cast<float>(line.centre),
                          grid);
        }
        // Maps nodes to the caller's theta rows: with 90 steps and 40 nodes the first node reports
        // row 2 and the last row 90. The product is taken in 64 bits, and the minimum of 1 covers
        // fewer steps than nodes.
        const std::int64_t row = std::max<std::int64_t>(
            static_cast<std::int64_t>(i + 1) * p.thetaSteps / cosTheta.count, 1);
        progress.report(0, static_cast<int>(std::min<std::int64_t>(
                               progressOffset + row, std::numeric_limits<int>::max())));
    }
}

}  // namespace epr::gstrain
