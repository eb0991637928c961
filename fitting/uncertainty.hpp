#pragma once

#include "fitting/evaluator.hpp"
#include "fitting/fit_problem.hpp"

#include <span>
#include <vector>

namespace epr::fitting {

// Fills in what the result says about its best point (result.values): the rms residual, the
// linear model and the best-fit trace, and, unless the fit was cancelled, the 1-sigma
// uncertainties and correlations from a central-difference Jacobian and the residual variance.
// A parameter the spectrum does not change with is marked undetermined, never given a small
// uncertainty.
// Without `uncertainties`, only the rms, the linear models and the trace.
void describeBestPoint(Evaluator& evaluator, const FitProblem& problem, FitResult& result,
                       bool uncertainties = true);

// Which values lie on a bound of their search box (within a billionth of the box); the
// uncertainties also mark those nearer a bound than their uncertainty.
std::vector<bool> valuesAtBounds(const FitProblem& problem, std::span<const double> values);

}  // namespace epr::fitting
