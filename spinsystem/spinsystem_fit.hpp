#pragma once

#include "batch/fit_batch.hpp"

namespace epr::spinsystem {

// Spin System as `eprsim fit spinsystem` runs it.
const batch::FitEntry& spinSystemFit();

}  // namespace epr::spinsystem
