#pragma once

#include "batch/batch.hpp"

namespace epr::radicals {

const batch::Program& corvanelBatch();

}  // namespace epr::radicals
