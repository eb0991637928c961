#pragma once

#include <span>
#include <vector>

#include "platform/resources.hpp"

namespace epr::editor {

// The text of Hobbelin's Help window and the maker of its parameter table.
std::span<const platform::HelpSection> hobbelinHelp();
std::vector<platform::HelpParameterRow> (*hobbelinHelpParameters())();

}  // namespace epr::editor
