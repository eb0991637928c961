#pragma once

#include "batch/batch.hpp"

namespace epr::spinsystem {

const batch::Program& spinSystemBatch();

}  // namespace epr::spinsystem
