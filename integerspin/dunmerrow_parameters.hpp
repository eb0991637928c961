#pragma once

#include <string_view>

#include "integerspin/doublet_parameters.hpp"
#include "shell/parameter_description.hpp"
#include "shell/trace_placement.hpp"

namespace epr::integerspin {

// Past this many steps the single-precision walk of cos(theta) no longer follows the grid it
// stands for, and the computation runs for many seconds.
inline constexpr int kMaximumCosThetaSteps = 100000;

// The steps in cos(theta): a whole number of at most kMaximumCosThetaSteps is kept; a larger one
// (or one beyond the integer range) is refused and the previous count stays.
Coerced cosThetaStepsRule(double typed, double previous);

// The intensity law's batch name and its choices' names.
inline constexpr std::string_view kIntensityLawName = "intensityLaw";
inline constexpr std::string_view kOwnLawName = "specified";
inline constexpr std::string_view kTextbookLawName = "textbook";

// Dunmerrow's parameters: one description each, in the order the dialog writes them at start-up.
const ParameterTable<DoubletParameters>& dunmerrowParameters();

// Dunmerrow computes every point at its own field of the sweep.
inline constexpr TracePlacement kDunmerrowPlacement = TracePlacement::onSweep;

}  // namespace epr::integerspin
