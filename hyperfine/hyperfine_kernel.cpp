#include "hyperfine/hyperfine_kernel.hpp"

#include <algorithm>
#include <cmath>

#include "hyperfine/converged_hyperfine.hpp"
#include "hyperfine/isotope_passes.hpp"
#include "hyperfine/ligand_multiplet.hpp"
#include "hyperfine/metal_lines.hpp"
#include "shell/line_shape.hpp"

namespace epr::hyperfine {

namespace {

bool isSpin(float spin) {
    return spin >= 0.0f && spin <= kMaxSpin;
}

// trunc(2 I + 1) for a usable spin.
int lineCount(float spin) {
    return static_cast<int>(2.0f * spin + 1.0f);
}

Completion addPass(BrannockParameters& p, const ComponentParameters& c, const IsotopePass& pass,
                   const LigandPattern& pattern, const GaussianLineAdder& adder, int stage,
                   const Progress& progress) {
    const PassTerms terms = passTerms(c, pass, p.sweep.frequency);
    const int extraLines = lineCount(c.extraSpin);
    // The grid runs on single-precision counters: u = cos(theta) from 1 down by du (0 is never
    // reached), phi from pi/2 down by dphi over every orientation of the pass, not per row.
    float u = 1.0f;
    float phi = kQuarterTurn;
    const float du = 1.0f / static_cast<float>(p.thetaSteps);
    const float dphi = p.phiSteps >= 1 ? kQuarterTurn / static_cast<float>(p.phiSteps) : 0.0f;
    for (int row = 1; row <= p.thetaSteps; ++row) {
        const double u2 = static_cast<double>(u) * u;
        for (int step = 0; step < p.phiSteps; ++step) {
            const float sinPhi = std::sin(phi);
            const double s = static_cast<double>(sinPhi) * sinPhi;
            const Orientation orientation{(1.0 - s) * (1.0 - u2), s * (1.0 - u2), u2};
            OrientationLines lines = orientationLines(terms, orientation);
            lines.splitting.extraLineCount = extraLines;
            for (const MetalLine& line : lines.metalLines()) {
                addLigandMultiplet(adder, line, lines.splitting, pattern);
            }
            phi -= dphi;
        }
        u -= du;
        progress.report(stage, row);
        if (progress.stopRequested()) {
            return Completion::cancelled;
        }
    }
    return Completion::finished;
}

bool allFinite(std::span<const float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

}  // namespace

bool hasUsableSpins(const ComponentParameters& c) {
    return isSpin(c.metalSpin) && isSpin(c.ligandSpin) && isSpin(c.extraSpin) &&
           c.ligandCount >= 0 && c.ligandCount <= kMaxLigandCount;
}

Completion simulateComponent(BrannockParameters& p, int componentNumber, const Progress& progress) {
    const ComponentParameters& c = p.components[componentNumber == 2 ? 1 : 0];
    const std::span<float> trace = p.componentTrace.first(usablePointCount(p.sweep));
    std::fill(trace.begin(), trace.end(), 0.0f);
    if (!isUsableSweep(p.sweep) || p.thetaSteps < 1 || !hasUsableSpins(c)) {
        return Completion::finished;
    }
    buildLineShapeTable(p.lineShape, kTableReach);
    const LigandPattern pattern =
        ligandPattern(c.ligandCount, static_cast<int>(2.0f * c.ligandSpin));
    const GaussianLineAdder adder(p.lineShape, trace, p.sweep, 0);
    const IsotopePasses passes = isotopePasses(c);
    for (const IsotopePass& pass : passes.all()) {
        const Completion completion =
            p.powderAverage == PowderAverage::converged
                ? addConvergedPass(p, c, pass, pattern, adder, componentNumber - 1, progress)
                : addPass(p, c, pass, pattern, adder, componentNumber - 1, progress);
        if (completion == Completion::cancelled) {
            std::fill(trace.begin(), trace.end(), 0.0f);
            return Completion::cancelled;
        }
    }
    differentiateTrace(trace, DerivativeForm::first);
    // Extreme but finite input can still overflow a sum; a trace is never left holding it.
    if (!allFinite(trace)) {
        std::fill(trace.begin(), trace.end(), 0.0f);
    }
    return Completion::finished;
}

Completion updateSpectrum(BrannockParameters& p, const Progress& progress) {
    const int n = usablePointCount(p.sweep);
    const std::span<float> sum = p.simulatedTrace.first(n);
    const std::span<const float> component = p.componentTrace.first(n);
    std::fill(sum.begin(), sum.end(), 0.0f);

    p.simulatedTrace.amplitude = 0.0f;
    if (simulateComponent(p, 1, progress) == Completion::cancelled) {
        return Completion::cancelled;
    }
    std::copy(component.begin(), component.end(), sum.begin());
    // Component 1 always enters with weight 1; component 2 only when its intensity is not 0.
    const float intensity = p.components[1].relativeIntensity;
    if (intensity != 0.0f) {
        if (simulateComponent(p, 2, progress) == Completion::cancelled) {
            std::fill(sum.begin(), sum.end(), 0.0f);
            return Completion::cancelled;
        }
        for (std::size_t i = 0; i < sum.size(); ++i) {
            sum[i] += intensity * component[i];
        }
    }
    if (!allFinite(sum)) {
        std::fill(sum.begin(), sum.end(), 0.0f);
    }
    p.simulatedTrace.amplitude = normaliseTrace(sum);
    return Completion::finished;
}

}  // namespace epr::hyperfine
