#include "rhombic/converged_powder.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "shell/orientation_quadrature.hpp"

namespace epr::rhombic {

namespace {

double square(double v) {
    return v * v;
}

}  // namespace

RhombicTerms rhombicTerms(const PowderParameters& p) {
    RhombicTerms t;
    t.resonanceOfG1 = static_cast<double>(kResonanceConstant * p.sweep.frequency);
    t.gX2 = square(p.gX);
    t.gY2 = square(p.gY);
    t.gZ2 = square(p.gZ);
    t.widthX = square(p.widthX * t.gX2);
    t.widthY = square(p.widthY * t.gY2);
    t.widthZ = square(p.widthZ * t.gZ2);
    return t;
}

RhombicLine rhombicLine(const RhombicTerms& t, double cosTheta, double phi) {
    const double lz = square(cosTheta);
    const double s = square(std::sin(phi));
    const double lx = (1.0 - s) * (1.0 - lz);
    const double ly = s * (1.0 - lz);
    const double g2 = t.gX2 * lx + t.gY2 * ly + t.gZ2 * lz;
    RhombicLine line;
    // The added 1 gauss^2 keeps every line at least 1 gauss wide.
    line.halfWidth = std::sqrt((t.widthX * lx + t.widthY * ly + t.widthZ * lz) / (g2 * g2) + 1.0);
    line.weight = ((t.gX2 - square(t.gX2) * lx / g2) + (t.gY2 - square(t.gY2) * ly / g2) +
                   (t.gZ2 - square(t.gZ2) * lz / g2)) /
                  std::sqrt(g2);
    line.field = t.resonanceOfG1 / std::sqrt(g2);
    return line;
}

Completion simulateConvergedRhombicPowder(PowderParameters& p, const Progress& progress) {
    constexpr int kEndMargin = 3;
    constexpr double kQuarterTurnExact = std::numbers::pi / 2.0;
    buildLineShapeTable(p.lineShape, kTableReach);
    const int n = usablePointCount(p.sweep);
    std::span<float> trace = p.simulatedTrace.first(n);
    std::fill(trace.begin(), trace.end(), 0.0f);
    p.simulatedTrace.amplitude = 0.0f;
    if (!isUsableSweep(p.sweep)) {
        return Completion::finished;
    }

    const RhombicTerms terms = rhombicTerms(p);
    // The weights of the rule add up to 1; the sum is scaled to the original grid's count.
    const double orientations =
        p.thetaSteps >= 1 && p.phiSteps >= 1 ? static_cast<double>(p.thetaSteps) * p.phiSteps : 0.0;
    if (orientations > 0.0) {
        const ProductRuleSize size = productRuleSize(
            [&](double theta, double phi) {
                const RhombicLine line = rhombicLine(terms, std::cos(theta), phi);
                ProbeLines lines;
                lines.add(line.field, line.halfWidth);
                return lines;
            },
            kQuarterTurnExact);
        const QuadratureNodes cosTheta = evenGaussLegendre(size.cosThetaNodes);
        const QuadratureNodes phi = midpointNodes(size.phiNodes, kQuarterTurnExact);
        const GaussianLineAdder adder(p.lineShape, trace, p.sweep, kEndMargin);
        for (int i = 0; i < cosTheta.count; ++i) {
            const auto ii = static_cast<std::size_t>(i);
            for (int j = 0; j < phi.count; ++j) {
                const auto jj = static_cast<std::size_t>(j);
                const RhombicLine line =
                    rhombicLine(terms, cosTheta.position[ii], phi.position[jj]);
                const auto field = static_cast<float>(line.field);
                if (!(field >= p.sweep.fieldMin && field <= p.sweep.fieldMax)) {
                    continue;
                }
                const double weight = orientations * cosTheta.weight[ii] * phi.weight[jj];
                adder.withHalfWidth(static_cast<float>(line.halfWidth))
                    .addLine(field, static_cast<float>(weight * line.weight));
                if (progress.stopRequested()) {
                    std::fill(trace.begin(), trace.end(), 0.0f);
                    return Completion::cancelled;
                }
            }
        }
    }
    differentiateTrace(trace, DerivativeForm::first);
    if (!std::all_of(trace.begin(), trace.end(), [](float v) { return std::isfinite(v); })) {
        std::fill(trace.begin(), trace.end(), 0.0f);
    }
    p.simulatedTrace.amplitude = normaliseTrace(trace);
    return Completion::finished;
}

}  // namespace epr::rhombic
