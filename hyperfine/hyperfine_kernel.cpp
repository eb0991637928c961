#include "hyperfine/hyperfine_kernel.hpp"

#include <algorithm>
#include <cmath>

#include "hyperfine/exact_metal_lines.hpp"
#include "hyperfine/isotope_passes.hpp"
#include "hyperfine/ligand_multiplet.hpp"
#include "hyperfine/metal_lines.hpp"
#include "powder/powder_engine.hpp"
#include "shell/trace_placement.hpp"

namespace epr::hyperfine {

namespace {

// Most lines one pass of the converged rule adds, whatever the widths ask for: a few hundred
// million point updates.
constexpr double kMostLinesPerPass = 4194304.0;
// Fewest orientations the converged rule is allowed, also with the largest multiplets.
constexpr int kFewestOrientationsAllowed = 1024;

bool isSpin(float spin) {
    return spin >= 0.0f && spin <= kMaxSpin;
}

// trunc(2 I + 1) for a usable spin.
int lineCount(float spin) {
    return static_cast<int>(2.0f * spin + 1.0f);
}

// The lines one orientation adds in one isotope pass: its metal lines, each split by the
// ligands, weighted by the orientation's weight times the pass's.
class PassLines {
  public:
    PassLines(const ComponentParameters& c, const IsotopePass& pass, float frequency,
              const LigandPattern& pattern, const GaussianLineAdder& adder)
        : terms_(passTerms(c, pass, frequency)),
          pattern_(pattern),
          adder_(adder),
          passWeight_(pass.weight),
          extraLines_(lineCount(c.extraSpin)) {}

    int operator()(const Orientation& orientation, double weight) const {
        OrientationLines lines = orientationLines(terms_, orientation);
        lines.splitting.extraLineCount = extraLines_;
        lines.splitting.passWeight = static_cast<float>(weight * passWeight_);
        for (const MetalLine& line : lines.metalLines()) {
            addLigandMultiplet(adder_, line, lines.splitting, pattern_);
        }
        return lines.count;
    }

    // Every sub-line of a metal line lies between the outermost two, and moves no faster than
    // the faster of them.
    powder::ProbeLines probe(const Orientation& orientation) const {
        const OrientationLines lines = orientationLines(terms_, orientation);
        const double reach = 0.5 * (extraLines_ - 1) * lines.splitting.extraSplitting +
                             0.5 * (pattern_.count - 1) * lines.splitting.ligandSplitting;
        powder::ProbeLines probe;
        for (const MetalLine& line : lines.metalLines()) {
            probe.add(line.centre - reach, line.halfWidth);
            probe.add(line.centre + reach, line.halfWidth);
        }
        return probe;
    }

    // So many orientations that the pass adds no more than kMostLinesPerPass lines.
    int mostOrientations() const {
        const double linesPerOrientation =
            static_cast<double>(std::max(terms_.metalLineCount, 1)) * extraLines_ * pattern_.count;
        return static_cast<int>(std::max(kMostLinesPerPass / linesPerOrientation,
                                         static_cast<double>(kFewestOrientationsAllowed)));
    }

  private:
    PassTerms terms_;
    const LigandPattern& pattern_;
    const GaussianLineAdder& adder_;
    float passWeight_;
    int extraLines_;
};

Completion addPass(const BrannockParameters& p, const PassLines& lines,
                   const powder::WalkControl& walk) {
    if (p.powderAverage == PowderAverage::converged) {
        const double orientations =
            p.phiSteps >= 1 ? static_cast<double>(p.thetaSteps) * p.phiSteps : 0.0;
        const auto rule = powder::ProductRule<Orientation>::sized(
            [&](const Orientation& o) { return lines.probe(o); }, orientations, p.thetaSteps,
            {.mostOrientations = lines.mostOrientations()});
        return powder::averageOverOrientations(rule, lines, walk);
    }
    return powder::averageOverOrientations(powder::OctantGrid{p.thetaSteps, p.phiSteps}, lines,
                                           walk);
}

}  // namespace

bool hasUsableSpins(const ComponentParameters& c) {
    return isSpin(c.metalSpin) && isSpin(c.ligandSpin) && isSpin(c.extraSpin) &&
           c.ligandCount >= 0 && c.ligandCount <= kMaxLigandCount;
}

Completion simulateComponent(const BrannockParameters& p, int componentNumber,
                             SpectrumTrace& component, const Progress& progress) {
    const ComponentParameters& c = p.components[componentNumber == 2 ? 1 : 0];
    const std::span<float> trace = component.first(usablePointCount(p.sweep));
    std::fill(trace.begin(), trace.end(), 0.0f);
    if (!isUsableSweep(p.sweep) || p.thetaSteps < 1 || !hasUsableSpins(c)) {
        return Completion::finished;
    }
    const LigandPattern pattern =
        ligandPattern(c.ligandCount, static_cast<int>(2.0f * c.ligandSpin));
    const bool exactModel = p.model == BrannockModel::exact;
    // The second-order model keeps the line table's mapping, every line one field step low; the
    // exact model's lines lie at their true fields: the same adder on the sweep one step lower.
    const GaussianLineAdder adder = powder::gaussianLineAdder(
        trace, exactModel ? sweepForFields(p.sweep, TracePlacement::oneStepLow) : p.sweep, 0);
    const powder::WalkControl walk{.progress = progress, .stage = componentNumber - 1};
    const IsotopePasses passes = isotopePasses(c);
    for (const IsotopePass& pass : passes.all()) {
        bool tooCostly = false;
        const Completion completion =
            exactModel ? addExactPass(p, c, pass, pattern, adder, walk, tooCostly)
                       : addPass(p, PassLines(c, pass, p.sweep.frequency, pattern, adder), walk);
        if (tooCostly) {
            std::fill(trace.begin(), trace.end(), 0.0f);
            return Completion::finished;
        }
        if (completion == Completion::cancelled) {
            std::fill(trace.begin(), trace.end(), 0.0f);
            return Completion::cancelled;
        }
    }
    powder::finishDerivative(trace, DerivativeForm::first);
    return Completion::finished;
}

Completion updateSpectrum(const BrannockParameters& p, SpectrumTrace& simulated,
                          const Progress& progress) {
    const int n = usablePointCount(p.sweep);
    const std::span<float> sum = simulated.first(n);
    std::fill(sum.begin(), sum.end(), 0.0f);
    simulated.amplitude = 0.0f;
    SpectrumTrace componentTrace;
    const std::span<const float> component = componentTrace.first(n);
    if (simulateComponent(p, 1, componentTrace, progress) == Completion::cancelled) {
        return Completion::cancelled;
    }
    std::copy(component.begin(), component.end(), sum.begin());
    // Component 1 always enters with weight 1; component 2 only when its intensity is not 0.
    const float intensity = p.components[1].relativeIntensity;
    if (intensity != 0.0f) {
        if (simulateComponent(p, 2, componentTrace, progress) == Completion::cancelled) {
            std::fill(sum.begin(), sum.end(), 0.0f);
            return Completion::cancelled;
        }
        for (std::size_t i = 0; i < sum.size(); ++i) {
            sum[i] += intensity * component[i];
        }
    }
    simulated.amplitude = powder::normaliseSpectrum(sum);
    return Completion::finished;
}

}  // namespace epr::hyperfine
