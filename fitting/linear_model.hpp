#pragma once

// The linear part of a fit's model: each measured spectrum is compared with scale x simulation
// + offset + slope x (x the point's place in its spectrum, -1 ... 1), the three solved by least
// squares over the included points. The fit's objective, the Fit panel's live view and its
// accepted simulation all use this one solution.

#include <cstddef>
#include <span>
#include <vector>

#include "fitting/fit_problem.hpp"

namespace epr::fitting {

// The columns solved beside the varied parameters for one spectrum: the scale, then the
// baseline's offset and slope.
std::size_t linearColumns(Baseline baseline);

// x of point `index` of a spectrum of `count` points: -1 at its first point, 1 at its last.
double pointPlace(std::size_t index, std::size_t count);

// Solves the scale and baseline of `simulated` against `measured` (one spectrum each, point
// for point) over the points `included` (indices into both). A column the points cannot
// determine (a flat simulation) is 0.
LinearModel solveLinearModel(std::span<const double> measured, std::span<const double> simulated,
                             std::span<const std::size_t> included, Baseline baseline);

// The model's value at a point of simulated value `simulated` and place `place`.
inline double modelValue(const LinearModel& model, double simulated, double place) {
    return model.scale * simulated + model.offset + model.slope * place;
}

// One simulation of the whole problem (every spectrum in turn) against its measured spectra:
// each spectrum's linear model, the model at every point and the rms residual over the
// included points (infinite without any).
struct ModelFit {
    std::vector<LinearModel> linear;
    std::vector<double> model;
    double rms = 0.0;
};
ModelFit fitLinearModels(const FitProblem& problem, std::span<const double> simulated);

}  // namespace epr::fitting
