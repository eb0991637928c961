#pragma once

#include "batch/batch.hpp"

namespace epr::batch {

// eprsim convert IN OUT [--points N] [--force]: any readable spectrum file written as the
// suite's spectrum text file, converted as the converter converts a master file.
const Program& convertCommand();

}  // namespace epr::batch
