#pragma once

#include "fitting/record_simulation.hpp"
#include "spinsystem/spinsystem_record.hpp"

namespace epr::spinsystem {

// Spin System as its fits run it, in the window's Fit panel and in eprsim fit.
const fitting::ProgramFit<SpinSystemParameters>& spinSystemFitTarget();

}  // namespace epr::spinsystem
