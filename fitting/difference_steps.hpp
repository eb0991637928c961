#pragma once

// Steps of the numeric derivatives a fit takes. A simulated spectrum is smooth in its
// parameters only down to a scale of its own: line tables sampled at fixed elements, lines cut
// off where they reach their table's end, single-precision traces. Below that scale a finite
// difference sees these jumps rather than the derivative, so each parameter's step is chosen
// from the spectrum itself: the smallest step whose central difference agrees with that of the
// next larger one.

#include <span>
#include <vector>

#include "fitting/evaluator.hpp"
#include "fitting/fit_problem.hpp"

namespace epr::fitting {

// Relative steps tried, smallest first (of the value, or of a thousandth of the range near 0).
inline constexpr double kRelativeSteps[] = {1.0e-4, 3.0e-4, 1.0e-3, 3.0e-3, 1.0e-2, 3.0e-2};
// A step longer than this part of the parameter's range is not tried.
inline constexpr double kLargestStepOfRange = 0.1;
// Two central differences closer than this (relative to the larger step's) agree.
inline constexpr double kStepAgreement = 0.1;

// The scale of parameter j's steps at `value`.
double stepScale(const VariedParameter& parameter, double value);

// One central difference of the residuals in parameter j at x, the step clamped to the bounds;
// false when a side could not be simulated.
bool centralDifference(Evaluator& evaluator, const FitProblem& problem, std::span<const double> x,
                       std::size_t j, double step, Worker& worker, std::vector<double>& column);

// The step of each parameter at x (absolute), the simulations run in parallel. Without two
// agreeing steps the closest pair gives it; without any usable pair, the smallest.
std::vector<double> differenceSteps(Evaluator& evaluator, const FitProblem& problem,
                                    std::span<const double> x);

}  // namespace epr::fitting
