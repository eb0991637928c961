#pragma once

#include "fitting/record_simulation.hpp"
#include "rhombic/powder_kernel.hpp"

namespace epr::rhombic {

// Pellion as its fits run it, in the window's Fit panel and in eprsim fit.
const fitting::ProgramFit<PowderParameters>& pellionFitTarget();

}  // namespace epr::rhombic
