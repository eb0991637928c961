#pragma once

#include "hyperfine/brannock_parameters.hpp"
#include "shell/parameter_description.hpp"
#include "shell/trace_placement.hpp"

namespace epr::hyperfine {

// Brannock's parameters, one description each: the sweep, the grid and the display settings,
// then each component's (prefixed c1. and c2.). The dialog writes them at start-up in this order.
const ParameterTable<BrannockParameters>& brannockParameters();

// Brannock's second-order model puts every line one field step below its field (the line
// table's mapping); its exact model puts the lines at their true fields.
inline constexpr TracePlacement kBrannockPlacement = TracePlacement::oneStepLow;
TracePlacement brannockPlacement(const BrannockParameters& parameters);

// True for the descriptions of the three spins of either component.
bool isSpinParameter(const ParameterDescription<BrannockParameters>& parameter);

// The spin rule: 0, 1/2, ... 9/2 are stored as typed, anything else as 0.
Coerced spinRule(double typed, double previous);
// A ligand count outside 0 ... 6, however large, is stored as 0.
Coerced ligandCountRule(double typed, double previous);

}  // namespace epr::hyperfine
