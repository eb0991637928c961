#pragma once

#include "fitting/record_simulation.hpp"
#include "hyperfine/brannock_parameters.hpp"

namespace epr::hyperfine {

// Brannock as its fits run it, in the window's Fit panel and in eprsim fit.
const fitting::ProgramFit<BrannockParameters>& brannockFitTarget();

}  // namespace epr::hyperfine
