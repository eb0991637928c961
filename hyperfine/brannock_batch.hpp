/*
 * Gives callers the one shared batch program of this simulator.
 */
#pragma once

#include "batch/batch.hpp"

namespace epr::hyperfine {

const batch::Program& brannockBatch();

}  // namespace epr::hyperfine
