#pragma once

#include "batch/batch.hpp"

namespace epr::rhombic {

const batch::Program& pellionBatch();

}  // namespace epr::rhombic
