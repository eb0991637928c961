#pragma once

#include "fitting/record_simulation.hpp"
#include "rhombogram/quellary_state.hpp"

namespace epr::rhombogram {

// Quellary as its fits run it, in the window's Fit panel and in eprsim fit.
const fitting::ProgramFit<QuellaryState>& quellaryFitTarget();

}  // namespace epr::rhombogram
