#pragma once

// A bootstrap over residuals: the best fit plus the residuals drawn again at random (with
// replacement, each spectrum from its own included points) makes a spectrum as the noise might
// have made it; each is refitted from the best point, and the spread of the refitted values is
// set beside the Jacobian's uncertainties. The resamplings run in parallel, each drawn from its
// own random-number state (the seed and its number), so that the spread is the same on any
// number of cores.

#include <vector>

#include "fitting/fit_problem.hpp"

namespace epr::fitting {

struct BootstrapSpread {
    // One standard deviation of each varied parameter over the refits; not a number with fewer
    // than two refits.
    std::vector<double> spread;
    int refits = 0;  // the resamplings whose refit ended
    int simulations = 0;
};

// `result` is the fit of `problem` (its values, best-fit trace and linear models).
BootstrapSpread bootstrapSpread(const FitProblem& problem, const FitResult& result, int samples,
                                unsigned seed = 1, int threads = 0);

}  // namespace epr::fitting
