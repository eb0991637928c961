#pragma once

#include "batch/fit_batch.hpp"

namespace epr::radicals {

// Corvanel as `eprsim fit corvanel` runs it.
const batch::FitEntry& corvanelFit();

}  // namespace epr::radicals
