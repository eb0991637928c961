#pragma once

#include "batch/fit_batch.hpp"

namespace epr::rhombogram {

// Quellary as `eprsim fit quellary` runs it.
const batch::FitEntry& quellaryFit();

}  // namespace epr::rhombogram
