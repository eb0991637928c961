#pragma once

#include "batch/fit_batch.hpp"

namespace epr::gstrain {

// Marlinth as `eprsim fit marlinth` runs it.
const batch::FitEntry& marlinthFit();

}  // namespace epr::gstrain
