#pragma once

#include "platform/resources.hpp"
#include "spinsystem/spinsystem_ids.hpp"

namespace epr::spinsystem {

// Spin System's form (grouped fields with their units), menu, accelerators, About texts and
// version block.
const platform::ProgramResources& spinSystemResources();

}  // namespace epr::spinsystem
