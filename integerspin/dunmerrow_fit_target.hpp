#pragma once

#include "fitting/record_simulation.hpp"
#include "integerspin/doublet_parameters.hpp"

namespace epr::integerspin {

// Dunmerrow as its fits run it, in the window's Fit panel and in eprsim fit.
const fitting::ProgramFit<DoubletParameters>& dunmerrowFitTarget();

}  // namespace epr::integerspin
