#pragma once

#include "rhombic/powder_kernel.hpp"
#include "shell/parameter_description.hpp"
#include "shell/trace_placement.hpp"

namespace epr::rhombic {

// Pellion's parameters: one description each, in the order the dialog writes them at start-up.
const ParameterTable<PowderParameters>& pellionParameters();

// Pellion puts every line one field step below its field (the line table's mapping).
inline constexpr TracePlacement kPellionPlacement = TracePlacement::oneStepLow;

}  // namespace epr::rhombic
