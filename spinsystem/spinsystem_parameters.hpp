#pragma once

#include <string>

#include "shell/parameter_description.hpp"
#include "shell/trace_placement.hpp"
#include "spinsystem/spinsystem_record.hpp"

namespace epr::spinsystem {

// Spin System's parameters, one description each, in the order the form writes them.
const ParameterTable<SpinSystemParameters>& spinSystemParameters();

// Its lines lie on the sweep's own grid.
inline constexpr TracePlacement kSpinSystemPlacement = TracePlacement::onSweep;

// The batch name of nucleus slot k's parameter `what` ("Isotope", "A"): "n1Isotope", "n1A".
std::string nucleusName(int slot, std::string_view what);

}  // namespace epr::spinsystem
