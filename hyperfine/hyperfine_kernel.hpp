#pragma once

#include <functional>

#include "hyperfine/brannock_parameters.hpp"

namespace epr::hyperfine {

// Told the number of the cos(theta) row just finished, 1 ... thetaSteps, in every isotope pass.
// A dialog sets its progress bar with it; an empty report is allowed.
using ProgressReport = std::function<void(int progressRow)>;

// pi / 2: the first phi of a pass and the phi range.
inline constexpr float kQuarterTurn = 1.570796f;

// True when the component's spins are 0 ... 9/2 and its ligand count 0 ... 6. A component
// outside these adds nothing.
bool hasUsableSpins(const ComponentParameters& component);

// Fills points 1 ... pointCount of componentTrace with the first-derivative powder spectrum of
// component 1 or 2 (not normalised).
void simulateComponent(BrannockParameters& parameters, int componentNumber,
                       const ProgressReport& report = {});

// simulatedTrace = component 1 + relativeIntensity x component 2 (computed only when that
// intensity is not 0), normalised to unit peak-to-peak; its amplitude is the former one.
void updateSpectrum(BrannockParameters& parameters, const ProgressReport& reportComponent1 = {},
                    const ProgressReport& reportComponent2 = {});

}  // namespace epr::hyperfine
