#pragma once

#include <span>
#include <vector>

#include "platform/resources.hpp"

namespace epr::spinsystem {

// The text of Spin System's Help window and the maker of its parameter table.
std::span<const platform::HelpSection> spinSystemHelp();
std::vector<platform::HelpParameterRow> (*spinSystemHelpParameters())();

}  // namespace epr::spinsystem
