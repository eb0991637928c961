#pragma once

#include "rhombic/powder_kernel.hpp"
#include "shell/parameter_description.hpp"

namespace epr::rhombic {

// Pellion's parameters: one description each, in the order the dialog writes them at start-up.
const ParameterTable<PowderParameters>& pellionParameters();

}  // namespace epr::rhombic
