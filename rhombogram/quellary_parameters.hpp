#pragma once

#include <string_view>

#include "rhombogram/quellary_state.hpp"
#include "shell/parameter_description.hpp"
#include "shell/trace_placement.hpp"

namespace epr::rhombogram {

// Quellary's parameters, one description each, in the order the dialog sets them at start-up:
// the two radio groups, the rhombicity, then the fields.
const ParameterTable<QuellaryState>& quellaryParameters();

// Quellary's lines land on the grid of its whole trace over the sweep, whatever a measured
// file's point count is.
inline constexpr TracePlacement kQuellaryPlacement = TracePlacement::wholeTrace;

// The largest magnitude of the four-digit integer fields (stand. dev., nr of steps).
inline constexpr int kLargestFourDigits = 9999;
// The range of the three-digit grid fields (step-z, step-xy).
inline constexpr int kSmallestGridCount = 1;
inline constexpr int kLargestGridCount = 999;

// E/D of the up-down's step n: n / 1000, and exactly 1/3 (single precision) at the last step.
float rhombicityAtStep(int step);

// The rules a typed value goes through, in the dialog as in the batch. Each keeps the previous
// value of what it refuses.
// E/D in 0 ... 1/3.
Coerced rhombicityRule(double typed, double previous);
// A frequency of 0 MHz or more.
Coerced frequencyRule(double typed, double previous);
// step-z and step-xy: 1 ... 999.
Coerced gridCountRule(double typed, double previous);
// stand. dev.: -9999 ... 9999 per mille, its sign ignored by the spread.
Coerced standardDeviationRule(double typed, double previous);
// nr of steps: -9999 ... 9999, stored made odd by adding 1 and then at least 3.
Coerced distributionStepsRule(double typed, double previous);

// The exact model's temperature: 0 K (equal populations) or more.
Coerced temperatureRule(double typed, double previous);

// True for the parameters whose fields are read as integer texts (digits only, not as reals).
bool readsIntegerText(const ParameterDescription<QuellaryState>& parameter);

// A sum spectrum needs a sweep whose high end lies above its low end.
bool isIncreasingSweep(float fieldMin, float fieldMax);

}  // namespace epr::rhombogram
