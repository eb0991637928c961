#pragma once

#include "fitting/record_simulation.hpp"
#include "radicals/corvanel_state.hpp"

namespace epr::radicals {

// Corvanel as its fits run it, in the window's Fit panel and in eprsim fit.
const fitting::ProgramFit<CorvanelState>& corvanelFitTarget();

}  // namespace epr::radicals
