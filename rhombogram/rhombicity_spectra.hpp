#pragma once

#include <array>
#include <span>

#include "rhombogram/converged_doublet.hpp"
#include "rhombogram/doublet_powder.hpp"
#include "rhombogram/quellary_state.hpp"
#include "shell/progress.hpp"

namespace epr::rhombogram {

// Doublets with an effective g-value below this in any direction add nothing.
inline constexpr float kSmallestDoubletG = 0.001f;
// Half-extent of the rhombicity distribution in standard deviations.
inline constexpr float kDistributionReach = 3.65f;
// A distribution step at t (-3.65 ... 3.65) weighs exp(-kDistributionWeightFactor t^2).
inline constexpr float kDistributionWeightFactor = 0.30103f;

// The sum of the doublet spectra of state.doubletGValues, every doublet weighing 1, into
// unscaledSum, and normalised to a peak-to-peak of blowUp into simulatedTrace; with the exact
// model, the exact spectrum of the record's E/D and D-value instead (exact_spectrum.hpp). A flat
// sum leaves the simulated trace at zeros with amplitude 0. The effective model averages each
// doublet over the record's powder setting: the rings of stepZ, or the converged rule.
void sumSpectrum(QuellaryState& state);
// The effective model's sum with the orientation grid's azimuths found already.
void sumSpectrum(QuellaryState& state, const AzimuthGrid& azimuths);

// The sum of the doublet spectra of gValues for the record's spin, widths, sweep and powder
// average into `sum`, every doublet weighing 1; `scratch` (as long as `sum`) holds one doublet
// at a time. The record's line table must be built. Reentrant: nothing of the record changes.
void addDoubletSpectra(const QuellaryState& settings, const DoubletGValues& gValues,
                       const AzimuthGrid& azimuths, std::span<float> sum, std::span<float> scratch,
                       const powder::RuleLimits& limits = kConvergedDoubletLimits);

// E/D above 1/3 folded back below it: 1/3 - (r modulo 1/3).
float foldRhombicity(float r);

// How the distributed spectrum shares its steps out (threads 0 takes those the processor has;
// the result is the same for any count) and how finely the converged rule is laid out (a finer
// one for a reference).
struct DistributedOptions {
    int threads = 0;
    powder::RuleLimits convergedLimits = kConvergedDoubletLimits;
};

// Sum spectra for a Gaussian distribution of E/D around the record's E/D, weighted and added in
// distributedSum (the exact model's D moving with each step as it does on the scale D = 10);
// its peak-to-peak goes to `amplitude` and the sum, normalised to blowUp, to
// simulatedTrace. Reports the step number k = 1 ... M (stage 0) after each distribution step.
// Ends with doubletGValues recomputed for the record's own E/D; cancelled, with a flat trace.
// The effective model's steps run side by side on several threads, each into a slot of its
// own, and are added in their order; progress is reported and the stop asked for on the
// calling thread only.
Completion distributedSpectrum(QuellaryState& state, const Progress& progress = {},
                               const DistributedOptions& options = {});

}  // namespace epr::rhombogram
