#pragma once

#include "eprsim/batch.hpp"

namespace epr::converter {

const batch::Program& fallowmereBatch();

}  // namespace epr::converter
