#pragma once

#include "hyperfine/brannock_parameters.hpp"
#include "shell/progress.hpp"

namespace epr::hyperfine {

// pi / 2: the first phi of a pass and the phi range.
inline constexpr float kQuarterTurn = 1.570796f;

// True when the component's spins are 0 ... 9/2 and its ligand count 0 ... 6. A component
// outside these adds nothing.
bool hasUsableSpins(const ComponentParameters& component);

// Fills points 1 ... pointCount of componentTrace with the first-derivative powder spectrum of
// component 1 or 2 (not normalised). After each cos(theta) row of every isotope pass it reports
// the row, 1 ... thetaSteps, as stage componentNumber - 1. Cancelled, the trace is left flat.
Completion simulateComponent(BrannockParameters& parameters, int componentNumber,
                             const Progress& progress = {});

// simulatedTrace = component 1 + relativeIntensity x component 2 (computed only when that
// intensity is not 0), normalised to unit peak-to-peak; its amplitude is the former one.
// Cancelled, simulatedTrace is left flat with amplitude 0.
Completion updateSpectrum(BrannockParameters& parameters, const Progress& progress = {});

}  // namespace epr::hyperfine
