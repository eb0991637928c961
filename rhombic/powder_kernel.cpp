#include "rhombic/powder_kernel.hpp"

#include <algorithm>
#include <cmath>

#include "rhombic/converged_powder.hpp"

namespace epr::rhombic {

Completion simulateRhombicPowder(PowderParameters& p, const Progress& progress) {
    if (p.powderAverage == PowderAverage::converged) {
        return simulateConvergedRhombicPowder(p, progress);
    }
    constexpr int kEndMargin = 3;
    buildLineShapeTable(p.lineShape, kTableReach);
    const int n = usablePointCount(p.sweep);
    std::span<float> trace = p.simulatedTrace.first(n);
    std::fill(trace.begin(), trace.end(), 0.0f);
    p.simulatedTrace.amplitude = 0.0f;
    if (!isUsableSweep(p.sweep)) {
        return Completion::finished;
    }

    const double k = static_cast<double>(kResonanceConstant * p.sweep.frequency);
    const double gX2 = static_cast<double>(p.gX) * p.gX;
    const double gY2 = static_cast<double>(p.gY) * p.gY;
    const double gZ2 = static_cast<double>(p.gZ) * p.gZ;
    const double gX4 = gX2 * gX2;
    const double gY4 = gY2 * gY2;
    const double gZ4 = gZ2 * gZ2;
    const double wX = static_cast<double>(p.widthX) * p.widthX * gX4;
    const double wY = static_cast<double>(p.widthY) * p.widthY * gY4;
    const double wZ = static_cast<double>(p.widthZ) * p.widthZ * gZ4;

    // Rows are reported only to a caller that takes their range (the batch's progress bar): a
    // fit passes its own positions (simulations made) through the same reach.
    const bool reportsRows = static_cast<bool>(progress.setRange);
    progress.range(0, p.thetaSteps);
    if (p.thetaSteps >= 1) {
        // The grid is walked with single-precision counters: u from 1 down by du, phi from pi/2
        // down by dphi over every orientation of every row.
        float u = 1.0f;
        float phi = kQuarterTurn;
        const float du = 1.0f / static_cast<float>(p.thetaSteps);
        const float dphi = p.phiSteps >= 1 ? kQuarterTurn / static_cast<float>(p.phiSteps) : 0.0f;
        for (int row = 0; row < p.thetaSteps; ++row) {
            const double u2 = static_cast<double>(u) * u;
            for (int step = 0; step < p.phiSteps; ++step) {
                const float sinPhi = std::sin(phi);
                const double s = static_cast<double>(sinPhi) * sinPhi;
                const double lx = (1.0 - s) * (1.0 - u2);
                const double ly = s * (1.0 - u2);
                const double lz = u2;
                const double g2 = gX2 * lx + gZ2 * lz + gY2 * ly;
                const double width = std::sqrt((wX * lx + wZ * lz + wY * ly) / (g2 * g2) + 1.0);
                const double weight =
                    ((gX2 - gX4 * lx / g2) + (gY2 - gY4 * ly / g2) + (gZ2 - gZ4 * lz / g2)) /
                    std::sqrt(g2);
                const float field = static_cast<float>(k / std::sqrt(g2));
                if (field >= p.sweep.fieldMin && field <= p.sweep.fieldMax) {
                    addGaussianLine(p.lineShape, trace, field, static_cast<float>(width),
                                    static_cast<float>(weight), p.sweep, kEndMargin);
                    if (progress.stopRequested()) {
                        std::fill(trace.begin(), trace.end(), 0.0f);
                        return Completion::cancelled;
                    }
                }
                phi -= dphi;
            }
            u -= du;
            if (reportsRows) {
                progress.report(0, row + 1);
            }
        }
    }
    differentiateTrace(trace, DerivativeForm::first);
    // Extreme but finite input (g-values near the single-precision limit) can overflow the sum;
    // such a trace is left flat rather than holding values that are not numbers.
    if (!std::all_of(trace.begin(), trace.end(), [](float v) { return std::isfinite(v); })) {
        std::fill(trace.begin(), trace.end(), 0.0f);
    }
    p.simulatedTrace.amplitude = normaliseTrace(trace);
    return Completion::finished;
}

}  // namespace epr::rhombic
