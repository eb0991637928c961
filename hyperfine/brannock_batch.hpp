#pragma once

#include "eprsim/batch.hpp"

namespace epr::hyperfine {

const batch::Program& brannockBatch();

}  // namespace epr::hyperfine
