#pragma once

#include <span>

#include "batch/batch.hpp"

namespace epr::batch {

// Every program of the suite, in the order of the list in the help.
std::span<const Program* const> allPrograms();

}  // namespace epr::batch
