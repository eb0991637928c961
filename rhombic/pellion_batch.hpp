#pragma once

#include "eprsim/batch.hpp"

namespace epr::rhombic {

const batch::Program& pellionBatch();

}  // namespace epr::rhombic
