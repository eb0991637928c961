#pragma once

#include <span>

#include "gstrain/orientation_grid.hpp"
#include "gstrain/strain_grid.hpp"
#include "gstrain/strain_line_table.hpp"
#include "gstrain/strain_parameters.hpp"

namespace epr::gstrain {

// A line reaches 3.157 half widths on each side of its centre ...
inline constexpr float kStrainLineReach = 3.157f;
// ... which is 3.157 * 4054.482 table steps.
inline constexpr float kStrainTableCutoff = 12800.0f;

// Adds one Gaussian line of half width `halfWidth` centred at g = `centre` into `cells`, the
// 3 * grid.points cells of the working spectrum (cell k, 1-based, stands for
// g = gStart + (k - grid.points - 1) gStep). A line wider than the grid, or one whose low-g end
// falls below gStart or into the last grid cell, is dropped whole; what reaches past the upper
// margin is clipped.
void addStrainLine(std::span<float> cells, const StrainLineTable& table, float intensity,
                   float halfWidth, float centre, const StrainGrid& grid);

// Samples the g-space absorption (cell p, 1-based, at g = gStart + (p - 1) gStep) at the points
// of the sweep into `trace`, as a field-swept absorption.
void toFieldSpace(std::span<const float> cells, const StrainGrid& grid, const SweepSettings& sweep,
                  std::span<float> trace);

// Computes the first-derivative spectrum of species `speciesNumber` (1 ... 5) into points
// 1 ... pointCount of simulatedTrace, not normalised. After row j of the cos(theta) grid it
// reports position progressOffset + j. A sweep that cannot be computed, a species number out of
// range or an empty grid gives a flat species.
void simulateStrainComponent(MarlinthParameters& parameters, int speciesNumber, int progressOffset,
                             const ProgressReport& progress = {});

// Adds every enabled species and normalises the sum into simulatedTrace, whose amplitude becomes
// the peak-to-peak of the sum (0, with a flat trace, when no species contributes). The progress
// range is 1 ... enabled species * thetaSteps. Asked to stop, it stops after the species it is
// computing and leaves simulatedTrace flat with amplitude 0.
Completion sumStrainComponents(MarlinthParameters& parameters, const ProgressReport& progress = {});

}  // namespace epr::gstrain
