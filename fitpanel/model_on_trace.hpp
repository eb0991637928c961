#pragma once

// A fit compares every spectrum at the fields of the measured points; a program's simulated
// trace holds its points where its kernel puts them (one field step low, or spread over the
// whole trace). These put what the fit found onto the trace's own points, so that the window,
// its labels and its figure show it at its true fields.

#include <span>
#include <vector>

#include "fitting/fit_problem.hpp"
#include "shell/spectrum_trace.hpp"
#include "shell/trace_placement.hpp"

namespace epr::fitpanel {

// For each point of a trace of this placement, the place of its field among the sweep's
// usable points: 0 at fieldMin, n - 1 at fieldMax (fractional in between, beyond at the ends).
std::vector<double> sweepPlacesOfTrace(const SweepSettings& sweep, TracePlacement placement);

// `model` (one value per point of the sweep) on the trace's points, linearly between the
// sweep's points and held beyond its ends. A trace that showed no simulation is marked as
// showing one.
void placeOnTrace(std::span<const double> model, const SweepSettings& sweep,
                  TracePlacement placement, SpectrumTrace& trace);

// The trace scaled and its baseline added at each point's own field, as the fit's linear model
// of the measured points says.
void applyLinearModel(const fitting::LinearModel& model, const SweepSettings& sweep,
                      TracePlacement placement, SpectrumTrace& trace);

}  // namespace epr::fitpanel
