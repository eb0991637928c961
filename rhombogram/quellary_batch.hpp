#pragma once

#include "eprsim/batch.hpp"

namespace epr::rhombogram {

const batch::Program& quellaryBatch();

}  // namespace epr::rhombogram
