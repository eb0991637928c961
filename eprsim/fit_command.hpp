#pragma once

#include "batch/batch.hpp"

namespace epr::batch {

// eprsim fit PROGRAM ...: a simulator's parameters fitted to a measured spectrum.
const Program& fitCommand();

}  // namespace epr::batch
