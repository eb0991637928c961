#pragma once

#include "hyperfine/brannock_parameters.hpp"
#include "shell/progress.hpp"

namespace epr::hyperfine {

// True when the component's spins are 0 ... 9/2 and its ligand count 0 ... 6. A component
// outside these adds nothing.
bool hasUsableSpins(const ComponentParameters& component);

// Fills points 1 ... pointCount of `component` with the first-derivative powder spectrum of
// component 1 or 2 (not normalised), averaged over orientations as powderAverage says: on the
// cos(theta) x phi grid of every isotope pass, or by the converged rule over one octant (every
// tensor is coaxial) with as many nodes as the movement of the outermost multiplet lines asks
// for and the sum scaled to thetaSteps x phiSteps orientations. After each cos(theta) row of
// every pass it reports the grid row it has come to, 1 ... thetaSteps, as stage
// componentNumber - 1, and asks whether to stop. Cancelled, the trace is left flat.
Completion simulateComponent(const BrannockParameters& parameters, int componentNumber,
                             SpectrumTrace& component, const Progress& progress = {});

// `simulated` = component 1 + relativeIntensity x component 2 (computed only when that
// intensity is not 0), normalised to unit peak-to-peak; its amplitude is the former one.
// Cancelled, it is left flat with amplitude 0. Reads nothing but the parameters (the record's
// own traces are not read), so computations may run side by side.
Completion updateSpectrum(const BrannockParameters& parameters, SpectrumTrace& simulated,
                          const Progress& progress = {});

}  // namespace epr::hyperfine
