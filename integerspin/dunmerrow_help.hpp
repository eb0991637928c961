#pragma once

#include <span>
#include <vector>

#include "platform/resources.hpp"

namespace epr::integerspin {

// The text of Dunmerrow's Help window and the maker of its parameter table.
std::span<const platform::HelpSection> dunmerrowHelp();
std::vector<platform::HelpParameterRow> (*dunmerrowHelpParameters())();

}  // namespace epr::integerspin
