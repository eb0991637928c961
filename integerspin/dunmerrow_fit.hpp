#pragma once

#include "batch/fit_batch.hpp"

namespace epr::integerspin {

// Dunmerrow as `eprsim fit dunmerrow` runs it.
const batch::FitEntry& dunmerrowFit();

}  // namespace epr::integerspin
