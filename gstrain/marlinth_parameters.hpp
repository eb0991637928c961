#pragma once

#include "gstrain/strain_parameters.hpp"
#include "shell/parameter_description.hpp"
#include "shell/trace_placement.hpp"

namespace epr::gstrain {

// Marlinth's parameters, one description each, in the order the dialog writes them at start-up:
// the sweep, the grid and w-0, each species' ten fields and its on/off box (prefixed s1. ...
// s5.), then the display settings.
const ParameterTable<MarlinthParameters>& marlinthParameters();

// Marlinth's g-space lines land on the sweep's own grid.
inline constexpr TracePlacement kMarlinthPlacement = TracePlacement::onSweep;

// The sweep never starts below 100 gauss: a lower value is stored as 100 (the field keeps the
// text typed).
Coerced fieldMinRule(double typed, double previous);

}  // namespace epr::gstrain
