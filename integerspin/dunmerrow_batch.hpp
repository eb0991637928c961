#pragma once

#include "batch/batch.hpp"

namespace epr::integerspin {

const batch::Program& dunmerrowBatch();

}  // namespace epr::integerspin
