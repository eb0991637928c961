#pragma once

#include <span>
#include <vector>

#include "platform/resources.hpp"

namespace epr::rhombic {

// The text of Pellion's Help window and the maker of its parameter table.
std::span<const platform::HelpSection> pellionHelp();
std::vector<platform::HelpParameterRow> (*pellionHelpParameters())();

}  // namespace epr::rhombic
