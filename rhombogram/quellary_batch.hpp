#pragma once

#include "batch/batch.hpp"

namespace epr::rhombogram {

const batch::Program& quellaryBatch();

}  // namespace epr::rhombogram
