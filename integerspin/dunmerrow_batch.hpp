#pragma once

#include "eprsim/batch.hpp"

namespace epr::integerspin {

const batch::Program& dunmerrowBatch();

}  // namespace epr::integerspin
