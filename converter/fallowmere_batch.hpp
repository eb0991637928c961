/*
 * Gives callers the one shared entry through which this converter runs in batch.
 */
#pragma once

#include "batch/batch.hpp"

namespace epr::converter {

const batch::Program& fallowmereBatch();

}  // namespace epr::converter
