/*
 * Hands out the dialog's command-line program, a static record built once.
 */
#pragma once

#include "batch/batch.hpp"

namespace epr::editor {

const batch::Program& hobbelinBatch();

}  // namespace epr::editor
