#pragma once

#include "batch/fit_batch.hpp"

namespace epr::rhombic {

// Pellion as `eprsim fit pellion` runs it.
const batch::FitEntry& pellionFit();

}  // namespace epr::rhombic
