#pragma once

// Steps of the numeric derivatives a fit takes. A step must move the spectrum by a small part of
// its narrowest feature: a step that moves a line by its own width sees the line gone rather than
// moved, and the derivative, and with it every uncertainty, comes out wrong by orders of
// magnitude. Below some scale, though, a simulated spectrum is smooth in its parameters no more:
// line tables sampled at fixed elements, lines cut off where they reach their table's end,
// single-precision traces. So the steps are tried on a ladder and each parameter takes the
// smallest step whose central difference agrees with that of the next larger one.
//
// Where the fit knows the measured points' fields (FitProblem::fieldStep), the ladder of a field
// parameter, a g-value and the frequency is built around the step that moves a line by a tenth
// of the narrowest line's half width in field, measured on the simulated spectrum; the other
// parameters step by parts of their value.

#include <span>
#include <vector>

#include "fitting/evaluator.hpp"
#include "fitting/fit_problem.hpp"

namespace epr::fitting {

// Relative steps tried, smallest first (of the value, or of a thousandth of the range near 0).
inline constexpr double kRelativeSteps[] = {1.0e-4, 3.0e-4, 1.0e-3, 3.0e-3, 1.0e-2, 3.0e-2};
// The ladder around the step that moves a line by a tenth of the narrowest half width, smallest
// first.
inline constexpr double kFeatureStepFactors[] = {1.0 / 9.0, 1.0 / 3.0, 1.0, 3.0, 9.0};
// The part of the narrowest half width a field, g or frequency step moves a line by.
inline constexpr double kStepOfHalfWidth = 0.1;
// A step longer than this part of the parameter's range is not tried.
inline constexpr double kLargestStepOfRange = 0.1;
// Two central differences closer than this (relative to the larger step's) agree.
inline constexpr double kStepAgreement = 0.1;

// The scale of parameter j's relative steps at `value`.
double stepScale(const VariedParameter& parameter, double value);

// The half width at half height, in points, of the narrowest line of a first-derivative
// spectrum: from the distance of the neighbouring extremes of each line (a Gaussian's are 1.70
// half widths apart), among the extremes that stand out from the trace's ripple. 0 when the
// trace shows no line.
double narrowestHalfWidth(std::span<const double> trace);

// The step that moves a line of the spectrum by `fieldMove` gauss, for a parameter of the kind
// at `value`; 0 for a relative parameter or where the problem does not tell the fields.
double featureStep(const FitProblem& problem, const VariedParameter& parameter, double value,
                   double fieldMove);

// The steps parameter j tries at x, smallest first: the feature ladder around the step that
// moves a line by kStepOfHalfWidth of `halfWidthPoints` (in points), or the relative ladder;
// `fallback` is the one taken when no two steps can be compared.
struct StepLadder {
    std::vector<double> steps;
    std::size_t fallback = 0;
};
StepLadder candidateSteps(const FitProblem& problem, std::span<const double> x, std::size_t j,
                          double halfWidthPoints);

// One central difference of the residuals in parameter j at x, the step clamped to the bounds;
// false when a side could not be simulated.
bool centralDifference(Evaluator& evaluator, const FitProblem& problem, std::span<const double> x,
                       std::size_t j, double step, Worker& worker, std::vector<double>& column);

// The step of each parameter at x (absolute), the simulations run in parallel. Without two
// agreeing steps the closest pair gives it; without any usable pair, the designed step (or
// the smallest relative one).
std::vector<double> differenceSteps(Evaluator& evaluator, const FitProblem& problem,
                                    std::span<const double> x);

}  // namespace epr::fitting
