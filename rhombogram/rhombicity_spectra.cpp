#include "rhombogram/rhombicity_spectra.hpp"

#include <algorithm>
#include <cmath>

#include "rhombogram/exact_spectrum.hpp"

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
    std::fill(state.simulatedTrace.values.begin(), state.simulatedTrace.values.end(), 0.0f);
    std::fill(state.unscaledSum.begin(), state.unscaledSum.end(), 0.0f);
    const float width = state.linewidth;
    const int doublets = doubletCount(state.twoS);
    for (int k = 0; k < doublets; ++k) {
        const DoubletGValues::Row& row = state.doubletGValues.rows[static_cast<std::size_t>(k)];
        const std::array<float, 3> g = {static_cast<float>(row[kColumnZ]),
                                        static_cast<float>(row[kColumnY]),
                                        static_cast<float>(row[kColumnX])};
        // A doublet with a tiny g-value resonates far outside any sweep (the negated test also
        // skips NaN); a row still unset (no resonance field, e.g. at frequency 0) has no lines.
        if (row == DoubletGValues::kUnsetRow ||
            !std::all_of(g.begin(), g.end(), [](float v) { return v >= kSmallestDoubletG; })) {
            continue;
        }
        doubletPowderSpectrum(state, azimuths, g, {width, width, width}, width);
        for (std::size_t i = 0; i < state.doubletTrace.size(); ++i) {
            state.simulatedTrace.values[i] += state.doubletTrace[i];
            state.unscaledSum[i] += state.doubletTrace[i];
        }
    }
    storeNormalised(state.simulatedTrace, state.simulatedTrace.values, state.blowUp);
}

float foldRhombicity(float r) {
    return r > kMaxRhombicity ? kMaxRhombicity - std::fmod(r, kMaxRhombicity) : r;
}

Completion distributedSpectrum(QuellaryState& state, const Progress& progress) {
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

    const AzimuthGrid azimuths = azimuthGrid(state.stepZ);
    std::fill(state.distributedSum.begin(), state.distributedSum.end(), 0.0f);
    // A step the exact engine stopped on would leave a sum that looks whole but is not: the
    // spectrum is then flat, and the status line and the batch say why.
    bool complete = true;
    float x = -h;
    for (int k = 1; k <= steps; ++k) {
        std::fill(state.unscaledSum.begin(), state.unscaledSum.end(), 0.0f);
        const float t = x / weightScale;
        const float weight = std::exp(-kDistributionWeightFactor * (t * t));
        const float denominator = x * a + 10.0f;
        // A shift that cancels D altogether has no rhombicity: the step is left out.
        if (denominator != 0.0f) {
            const float r = foldRhombicity(std::fabs((10.0f * lambda0 - x * b) / denominator));
            if (std::isfinite(r) && state.model == QuellaryModel::exact) {
                // D moves with the step as it does on the scale D = 10.
                complete =
                    exactSumSpectrum(state, r, state.exactD * denominator / 10.0f) && complete;
                for (std::size_t i = 0; i < state.distributedSum.size(); ++i) {
                    state.distributedSum[i] += weight * state.unscaledSum[i];
                }
            } else if (std::isfinite(r)) {
                state.doubletGValues = computeEffectiveGValues(
                    state.twoS, r, state.gReal, state.sweep.frequency, state.zeroFieldSplitting);
                sumSpectrum(state, azimuths);
                for (std::size_t i = 0; i < state.distributedSum.size(); ++i) {
                    state.distributedSum[i] += weight * state.unscaledSum[i];
                }
            }
        }
        progress.report(0, k);
        if (progress.stopRequested()) {
            std::fill(state.simulatedTrace.values.begin(), state.simulatedTrace.values.end(), 0.0f);
            state.simulatedTrace.amplitude = 0.0f;
            state.amplitude = 0.0f;
            updateEffectiveGValues(state);
            return Completion::cancelled;
        }
        x += 1.0f;
    }
    if (!complete) {
        std::fill(state.distributedSum.begin(), state.distributedSum.end(), 0.0f);
    }
    storeNormalised(state.simulatedTrace, state.distributedSum, state.blowUp);
    state.amplitude = state.simulatedTrace.amplitude;
    updateEffectiveGValues(state);
    return Completion::finished;
}

}  // namespace epr::rhombogram
