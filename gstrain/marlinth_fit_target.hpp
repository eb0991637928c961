#pragma once

#include "fitting/record_simulation.hpp"
#include "gstrain/strain_parameters.hpp"

namespace epr::gstrain {

// Marlinth as its fits run it, in the window's Fit panel and in eprsim fit.
const fitting::ProgramFit<MarlinthParameters>& marlinthFitTarget();

}  // namespace epr::gstrain
