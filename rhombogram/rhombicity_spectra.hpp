#pragma once

#include <array>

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
// sum leaves the simulated trace at zeros with amplitude 0.
void sumSpectrum(QuellaryState& state);
// The effective model's sum with the orientation grid's azimuths found already.
void sumSpectrum(QuellaryState& state, const AzimuthGrid& azimuths);

// E/D above 1/3 folded back below it: 1/3 - (r modulo 1/3).
float foldRhombicity(float r);

// Sum spectra for a Gaussian distribution of E/D around the record's E/D, weighted and added in
// distributedSum (the exact model's D moving with each step as it does on the scale D = 10);
// its peak-to-peak goes to `amplitude` and the sum, normalised to blowUp, to
// simulatedTrace. Reports the step number k = 1 ... M (stage 0) after each distribution step.
// Ends with doubletGValues recomputed for the record's own E/D; cancelled, with a flat trace.
Completion distributedSpectrum(QuellaryState& state, const Progress& progress = {});

}  // namespace epr::rhombogram
