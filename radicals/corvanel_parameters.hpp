#pragma once

#include "radicals/corvanel_state.hpp"
#include "shell/parameter_description.hpp"
#include "shell/trace_placement.hpp"

namespace epr::radicals {

// Corvanel's parameters, one description each, in the order the batch lists them: the sweep
// and the line width, then component 1 (c1.g, c1.n1 ... c1.n8, c1.a1 ... c1.a8) and components
// 2 ... 4 (cQ.g, cQ.n1, cQ.n2, cQ.a1, cQ.a2, cQ.ratio). A spin cQ.nK is twice the nuclear spin,
// set by the position of its up-down (0 ... 9); every other parameter is typed into its edit.
const ParameterTable<CorvanelState>& corvanelParameters();

// Corvanel puts every line one field step below its field (the line table's mapping, and
// the merged multiplets' with it).
inline constexpr TracePlacement kCorvanelPlacement = TracePlacement::oneStepLow;

}  // namespace epr::radicals
