#include "rhombogram/rhombicity_spectra.hpp"

#include <algorithm>
#include <cmath>

#include <vector>

#include "rhombogram/exact_spectrum.hpp"
#include "rhombogram/ordered_steps.hpp"

namespace epr::rhombogram {

namespace {

// Peak-to-peak of the values; 0 when flat or when any value is not finite.
float peakToPeak(std::span<const float> values) {
    if (!std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); })) {
        return 0.0f;
    }
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const float range = *high - *low;
    return range > 0.0f && std::isfinite(range) ? range : 0.0f;
}

// simulated = values * blowUp / range, or zeros with amplitude 0 for a flat sum.
void storeNormalised(SpectrumTrace& simulated, std::span<const float> values, float blowUp) {
    const float range = peakToPeak(values);
    simulated.amplitude = range;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!(range > 0.0f)) {
            simulated.values[i] = 0.0f;
            continue;
        }
        const float scaled = values[i] * blowUp;
        // Only a huge blow up overflows the product; the quotient itself is at most blowUp.
        simulated.values[i] =
            std::isfinite(scaled)
                ? scaled / range
                : static_cast<float>(static_cast<double>(values[i]) * static_cast<double>(blowUp) /
                                     static_cast<double>(range));
    }
}

// The exact model's sum spectrum for the rhombicity and D (cm-1) into unscaledSum, normalised
// into simulatedTrace. False (and a flat spectrum) when the engine stopped at its limit of work.
bool exactSumSpectrum(QuellaryState& state, float rhombicity, float d) {
    std::fill(state.unscaledSum.begin(), state.unscaledSum.end(), 0.0f);
    buildQuellaryLineTable(state.lineTable);
    const bool complete = addExactAbsorption(state, rhombicity, d, state.unscaledSum);
    if (!complete) {
        std::fill(state.unscaledSum.begin(), state.unscaledSum.end(), 0.0f);
    }
    differentiateTrace(state.unscaledSum, DerivativeForm::first);
    storeNormalised(state.simulatedTrace, state.unscaledSum, state.blowUp);
    return complete;
}

}  // namespace

void sumSpectrum(QuellaryState& state) {
    if (state.model == QuellaryModel::exact) {
        exactSumSpectrum(state, state.rhombicity, state.exactD);
        return;
    }
    sumSpectrum(state, azimuthGrid(state.stepZ));
}

void sumSpectrum(QuellaryState& state, const AzimuthGrid& azimuths) {
    buildQuellaryLineTable(state.lineTable);
    addDoubletSpectra(state, state.doubletGValues, azimuths, state.unscaledSum, state.doubletTrace);
    std::copy(state.unscaledSum.begin(), state.unscaledSum.end(),
              state.simulatedTrace.values.begin());
    storeNormalised(state.simulatedTrace, state.simulatedTrace.values, state.blowUp);
}

void addDoubletSpectra(const QuellaryState& settings, const DoubletGValues& gValues,
                       const AzimuthGrid& azimuths, std::span<float> sum, std::span<float> scratch,
                       const powder::RuleLimits& limits) {
    std::fill(sum.begin(), sum.end(), 0.0f);
    const float width = settings.linewidth;
    const int doublets = doubletCount(settings.twoS);
    for (int k = 0; k < doublets; ++k) {
        const DoubletGValues::Row& row = gValues.rows[static_cast<std::size_t>(k)];
        const std::array<float, 3> g = {static_cast<float>(row[kColumnZ]),
                                        static_cast<float>(row[kColumnY]),
                                        static_cast<float>(row[kColumnX])};
        // A doublet with a tiny g-value resonates far outside any sweep (the negated test also
        // skips NaN); a row still unset (no resonance field, e.g. at frequency 0) has no lines.
        if (row == DoubletGValues::kUnsetRow ||
            !std::all_of(g.begin(), g.end(), [](float v) { return v >= kSmallestDoubletG; })) {
            continue;
        }
        if (settings.powderAverage == PowderAverage::converged) {
            convergedDoubletSpectrum(settings, g, {width, width, width}, width, scratch, limits);
        } else {
            doubletPowderSpectrum(settings, azimuths, g, {width, width, width}, width, scratch);
        }
        for (std::size_t i = 0; i < sum.size(); ++i) {
            sum[i] += scratch[i];
        }
    }
}

float foldRhombicity(float r) {
    return r > kMaxRhombicity ? kMaxRhombicity - std::fmod(r, kMaxRhombicity) : r;
}

namespace {

// One distribution step: whether it takes part, its rhombicity and its weight.
struct DistributionStep {
    bool included = false;
    float rhombicity = 0.0f;
    float weight = 0.0f;
    float d = 0.0f;  // the exact model's D of the step
};

std::vector<DistributionStep> distributionSteps(const QuellaryState& state) {
    const float lambda0 = state.rhombicity;
    const int half = (distributionStepCount(state.distributionSteps) - 1) / 2;
    const int steps = 2 * half + 1;
    const float h = static_cast<float>(half);
    const float spread = state.spreadPercent / 100.0f * kDistributionReach;
    // On the scale D = 10, E = 10 lambda0: relative shifts scale with D and E, absolute ones are
    // the same for both.
    const bool relative = state.distributionMode == DistributionMode::relative;
    const float a = relative ? 10.0f * spread / h : spread / h;
    const float b = relative ? 10.0f * lambda0 * spread / h : spread / h;
    const float weightScale = h / kDistributionReach;
    std::vector<DistributionStep> plan(static_cast<std::size_t>(steps));
    float x = -h;
    for (DistributionStep& step : plan) {
        const float t = x / weightScale;
        step.weight = std::exp(-kDistributionWeightFactor * (t * t));
        const float denominator = x * a + 10.0f;
        // A shift that cancels D altogether has no rhombicity: the step is left out.
        if (denominator != 0.0f) {
            step.rhombicity = foldRhombicity(std::fabs((10.0f * lambda0 - x * b) / denominator));
            step.included = std::isfinite(step.rhombicity);
            // D moves with the step as it does on the scale D = 10.
            step.d = state.exactD * denominator / 10.0f;
        }
        x += 1.0f;
    }
    return plan;
}

}  // namespace

namespace {

// The effective model's g-values of one step.
DoubletGValues stepGValues(const QuellaryState& settings, const DistributionStep& step) {
    float gReal = settings.gReal;
    return computeEffectiveGValues(settings.twoS, step.rhombicity, gReal, settings.sweep.frequency,
                                   settings.zeroFieldSplitting);
}

// The distribution one sum spectrum per step, each into a slot of its own, added in the order of
// the steps: on the grid or on the converged rule, or with the exact model (on the record
// itself, so on this thread alone). `complete` turns false when the exact engine stopped on a
// step at its limit of work.
bool distributedStepByStep(QuellaryState& state, const std::vector<DistributionStep>& plan,
                           const Progress& progress, const DistributedOptions& options, int threads,
                           bool& complete) {
    const bool exact = state.model == QuellaryModel::exact;
    const AzimuthGrid azimuths = exact ? AzimuthGrid{} : azimuthGrid(state.stepZ);
    const QuellaryState& settings = state;
    const std::size_t size = state.distributedSum.size();
    std::fill(state.distributedSum.begin(), state.distributedSum.end(), 0.0f);
    return runStepsInOrder<std::vector<float>>(
        static_cast<int>(plan.size()), exact ? 1 : threads,
        [&] { return std::vector<float>(size); },
        [&](int k, std::vector<float>& slot) {
            const DistributionStep& step = plan[static_cast<std::size_t>(k)];
            if (!step.included) {
                std::fill(slot.begin(), slot.end(), 0.0f);
            } else if (exact) {
                complete = exactSumSpectrum(state, step.rhombicity, step.d) && complete;
                std::copy(state.unscaledSum.begin(), state.unscaledSum.end(), slot.begin());
            } else {
                std::vector<float> scratch(slot.size());
                addDoubletSpectra(settings, stepGValues(settings, step), azimuths, slot, scratch,
                                  options.convergedLimits);
            }
        },
        [&](int k, const std::vector<float>& slot) {
            const DistributionStep& step = plan[static_cast<std::size_t>(k)];
            if (step.included) {
                for (std::size_t i = 0; i < state.distributedSum.size(); ++i) {
                    state.distributedSum[i] += step.weight * slot[i];
                }
            }
            // What the last step leaves, as a run of one step after another would.
            if (k + 1 == static_cast<int>(plan.size())) {
                std::copy(slot.begin(), slot.end(), state.unscaledSum.begin());
            }
            progress.report(0, k + 1);
            return !progress.stopRequested();
        });
}

}  // namespace

Completion distributedSpectrum(QuellaryState& state, const Progress& progress,
                               const DistributedOptions& options) {
    const std::vector<DistributionStep> plan = distributionSteps(state);
    buildQuellaryLineTable(state.lineTable);
    const int threads = options.threads > 0 ? options.threads : availableThreads();
    bool complete = true;
    const bool finished = distributedStepByStep(state, plan, progress, options, threads, complete);
    if (!finished) {
        std::fill(state.simulatedTrace.values.begin(), state.simulatedTrace.values.end(), 0.0f);
        state.simulatedTrace.amplitude = 0.0f;
        state.amplitude = 0.0f;
        updateEffectiveGValues(state);
        return Completion::cancelled;
    }
    // A step the exact engine stopped on would leave a sum that looks whole but is not: the
    // spectrum is then flat, and the status line and the batch say why.
    if (!complete) {
        std::fill(state.distributedSum.begin(), state.distributedSum.end(), 0.0f);
    }
    storeNormalised(state.simulatedTrace, state.distributedSum, state.blowUp);
    state.amplitude = state.simulatedTrace.amplitude;
    updateEffectiveGValues(state);
    return Completion::finished;
}

}  // namespace epr::rhombogram
