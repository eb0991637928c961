#pragma once

#include "hyperfine/hyperfine_kernel.hpp"
#include "hyperfine/ligand_multiplet.hpp"
#include "hyperfine/metal_lines.hpp"
#include "shell/line_shape.hpp"

namespace epr::hyperfine {

// The direction cosines squared at cos(theta) = cosTheta and azimuth phi (radians).
Orientation orientationAt(double cosTheta, double phi);

// Adds one isotope pass of a component as the cos(theta) x phi grid does, but with the
// orientation average over one octant (every tensor is coaxial, so the problem has the symmetry
// of a rhombic box) taken by a product rule: Gauss-Legendre in cos(theta), midpoints in phi,
// with as many nodes as the movement of the outermost multiplet lines over the octant asks for.
// The sum is scaled to thetaSteps x phiSteps orientations, as many as the grid would add. After
// each cos(theta) row of the rule it reports, as stage `stage`, the grid row it has come to
// (ending at thetaSteps), and asks whether to stop.
Completion addConvergedPass(const BrannockParameters& parameters,
                            const ComponentParameters& component, const IsotopePass& pass,
                            const LigandPattern& pattern, const GaussianLineAdder& adder, int stage,
                            const Progress& progress);

}  // namespace epr::hyperfine
