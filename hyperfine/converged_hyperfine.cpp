#include "hyperfine/converged_hyperfine.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "shell/orientation_quadrature.hpp"

namespace epr::hyperfine {

namespace {

// Most lines one pass adds, whatever the widths ask for: a few hundred million point updates.
constexpr double kMostLinesPerPass = 4194304.0;
// Fewest orientations a pass is allowed, also with the largest multiplets.
constexpr int kFewestOrientationsAllowed = 1024;

}  // namespace

Orientation orientationAt(double cosTheta, double phi) {
    const double lz = cosTheta * cosTheta;
    const double sinPhi = std::sin(phi);
    const double s = sinPhi * sinPhi;
    return Orientation{(1.0 - s) * (1.0 - lz), s * (1.0 - lz), lz};
}

Completion addConvergedPass(const BrannockParameters& p, const ComponentParameters& c,
                            const IsotopePass& pass, const LigandPattern& pattern,
                            const GaussianLineAdder& adder, int stage, const Progress& progress) {
    constexpr double kQuarterTurnExact = std::numbers::pi / 2.0;
    if (p.thetaSteps < 1 || p.phiSteps < 1) {
        return Completion::finished;
    }
    const PassTerms terms = passTerms(c, pass, p.sweep.frequency);
    const int extraLines = static_cast<int>(2.0f * c.extraSpin + 1.0f);
    const double extraReach = 0.5 * (extraLines - 1);
    const double ligandReach = 0.5 * (pattern.count - 1);
    const double linesPerOrientation =
        static_cast<double>(std::max(terms.metalLineCount, 1)) * extraLines * pattern.count;

    // Every sub-line of a metal line lies between the outermost two, and moves no faster than
    // the faster of them.
    const ProductRuleSize size = productRuleSize(
        [&](double theta, double phi) {
            const OrientationLines lines =
                orientationLines(terms, orientationAt(std::cos(theta), phi));
            const double reach = extraReach * lines.splitting.extraSplitting +
                                 ligandReach * lines.splitting.ligandSplitting;
            ProbeLines probe;
            for (const MetalLine& line : lines.metalLines()) {
                probe.add(line.centre - reach, line.halfWidth);
                probe.add(line.centre + reach, line.halfWidth);
            }
            return probe;
        },
        kQuarterTurnExact, kHalfWidthsPerNode,
        static_cast<int>(std::max(kMostLinesPerPass / linesPerOrientation,
                                  static_cast<double>(kFewestOrientationsAllowed))));
    const QuadratureNodes cosTheta = evenGaussLegendre(size.cosThetaNodes);
    const QuadratureNodes phi = midpointNodes(size.phiNodes, kQuarterTurnExact);
    const double orientations = static_cast<double>(p.thetaSteps) * p.phiSteps;

    for (int i = 0; i < cosTheta.count; ++i) {
        const auto ii = static_cast<std::size_t>(i);
        for (int j = 0; j < phi.count; ++j) {
            const auto jj = static_cast<std::size_t>(j);
            OrientationLines lines =
                orientationLines(terms, orientationAt(cosTheta.position[ii], phi.position[jj]));
            lines.splitting.extraLineCount = extraLines;
            lines.splitting.passWeight = static_cast<float>(orientations * cosTheta.weight[ii] *
                                                            phi.weight[jj] * pass.weight);
            for (const MetalLine& line : lines.metalLines()) {
                addLigandMultiplet(adder, line, lines.splitting, pattern);
            }
        }
        const auto row = static_cast<long long>(i + 1) * p.thetaSteps / cosTheta.count;
        progress.report(stage, static_cast<int>(std::max<long long>(row, 1)));
        if (progress.stopRequested()) {
            return Completion::cancelled;
        }
    }
    return Completion::finished;
}

}  // namespace epr::hyperfine
