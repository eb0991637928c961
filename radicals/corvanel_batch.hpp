#pragma once

#include "eprsim/batch.hpp"

namespace epr::radicals {

const batch::Program& corvanelBatch();

}  // namespace epr::radicals
