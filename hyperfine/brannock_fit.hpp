#pragma once

#include "batch/fit_batch.hpp"

namespace epr::hyperfine {

// Brannock as `eprsim fit brannock` runs it.
const batch::FitEntry& brannockFit();

}  // namespace epr::hyperfine
