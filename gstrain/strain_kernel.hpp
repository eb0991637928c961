#pragma once

#include <span>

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
// 1 ... pointCount of `species` (amplitude 0, not normalised), averaged over directions as
// powderAverage says: on the grid over the whole sphere, or by the converged rule over one
// hemisphere (the off-diagonal strain leaves only the centre of inversion) with the sum scaled
// to thetaSteps x phiSteps directions. After each row of cos(theta) it reports position
// progressOffset + the grid row it has come to and asks whether to stop (a stopped species is
// left flat). A sweep that cannot be computed, a species number out of range or an empty grid
// gives a flat species.
Completion simulateStrainComponent(const MarlinthParameters& parameters, int speciesNumber,
                                   int progressOffset, SpectrumTrace& species,
                                   const ProgressReport& progress = {});

// Adds every enabled species and normalises the sum into `simulated`, whose amplitude becomes
// the peak-to-peak of the sum (0, with a flat trace, when no species contributes). The progress
// range is 1 ... enabled species * thetaSteps. Asked to stop, it leaves `simulated` flat with
// amplitude 0. Reads nothing but the parameters (the record's own traces are not read), so
// computations may run side by side; the g-space working storage is its own.
Completion sumStrainComponents(const MarlinthParameters& parameters, SpectrumTrace& simulated,
                               const ProgressReport& progress = {});

}  // namespace epr::gstrain
