#pragma once

// Brannock's exact model: the metal ion of one isotope pass (S = 1/2, the component's g, the
// pass's nucleus with its hyperfine tensor and nuclear Zeeman term) diagonalised by the exact
// engine; each of its lines then split by the ligands and the extra ligand to first order and
// widened by A-strain as in the second-order model (the hybrid approach).

#include "hyperfine/brannock_parameters.hpp"
#include "hyperfine/isotope_passes.hpp"
#include "hyperfine/ligand_multiplet.hpp"
#include "numerics/exact/spin_system.hpp"
#include "powder/powder_engine.hpp"
#include "shell/line_shape.hpp"

namespace epr::hyperfine {

// The pass's metal ion: g = diag(gX, gY, gZ); A along each axis from gauss to MHz at that axis's
// g (A_i g_i / 0.714484), signs dropped as the second-order model drops them; g_n of the pass.
exact::SpinSystem exactPassSystem(const ComponentParameters& component, const IsotopePass& pass);

// The mI of an exact line by the second-order model's numbering (mI = -I lies lowest in field,
// where the width factors are 1), from the line's lower level: the levels of the lower electron
// spin state come first, from mI = -I upward.
double exactLineMI(int lowerLevel, double spin);

// Adds every line of one pass into the adder's trace, whose points hold the true fields, by the
// exact engine's interpolated converged quadrature (whatever powderAverage says: the program's
// grid solved exactly orientation by orientation would cost seconds), the sum scaled to
// thetaSteps x phiSteps orientations. Rows are reported as the grid rows they come to, as stage
// walk.stage. Sets tooCostly when the engine stopped at its limit of work (the lines added are
// then partial).
Completion addExactPass(const BrannockParameters& parameters, const ComponentParameters& component,
                        const IsotopePass& pass, const LigandPattern& pattern,
                        const GaussianLineAdder& adder, const powder::WalkControl& walk,
                        bool& tooCostly);

}  // namespace epr::hyperfine
