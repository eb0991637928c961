#pragma once

#include "shell/spectrum_trace.hpp"

namespace epr::gstrain {

// The equidistant g-value grid a species is accumulated on. Grid point p (1 ... points) stands
// for g = gStart + (p - 1) gStep; gStart is the g-value at the high-field end of the sweep.
struct StrainGrid {
    int points = 0;
    float kg = 0.0f;  // kResonanceConstant * frequency: g = kg / B
    float gStart = 0.0f;
    float gStep = 0.0f;
};

// The lower the sweep starts, the wider its g range and the longer the grid.
int gridPointsFor(float fieldMin);

StrainGrid makeStrainGrid(const SweepSettings& sweep);

// The residual broadening in use: never below one grid step.
float residualBroadening(float residualWidth, float gStep);

// True when a species can be computed over this sweep: a usable field grid that starts at
// kLowestFieldMin or above.
bool isComputableSweep(const SweepSettings& sweep);

}  // namespace epr::gstrain
