#pragma once

#include <span>
#include <vector>

#include "platform/resources.hpp"

namespace epr::converter {

// The text of Fallowmere's Help window and the maker of its parameter table.
std::span<const platform::HelpSection> fallowmereHelp();
std::vector<platform::HelpParameterRow> (*fallowmereHelpParameters())();

}  // namespace epr::converter
