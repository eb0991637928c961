#pragma once

#include "eprsim/batch.hpp"

namespace epr::editor {

const batch::Program& hobbelinBatch();

}  // namespace epr::editor
