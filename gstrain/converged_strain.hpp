#pragma once

#include <span>

#include "gstrain/strain_grid.hpp"
#include "gstrain/strain_parameters.hpp"

namespace epr::gstrain {

// Adds one species' lines into `cells` as the sphere grid does, but with the orientation
// average taken by a product rule over one hemisphere (the strain tensor's off-diagonal terms
// leave only the centre of inversion): Gauss-Legendre in cos(theta), midpoints in phi over a
// whole turn, with as many nodes as the lines' movement in g asks for. The sum is scaled to
// thetaSteps x phiSteps directions, as many as the grid would add; phiSteps < 1 adds nothing.
// After each cos(theta) row of the rule it reports progressOffset plus the grid row it has come
// to (ending at thetaSteps).
void accumulateConvergedSpecies(const MarlinthParameters& parameters,
                                const StrainComponent& component, const StrainGrid& grid,
                                int phiSteps, std::span<float> cells, int progressOffset,
                                const ProgressReport& progress);

}  // namespace epr::gstrain
