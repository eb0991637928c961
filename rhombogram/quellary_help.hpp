#pragma once

#include <span>
#include <vector>

#include "platform/resources.hpp"

namespace epr::rhombogram {

// The text of Quellary's Help window and the maker of its parameter table.
std::span<const platform::HelpSection> quellaryHelp();
std::vector<platform::HelpParameterRow> (*quellaryHelpParameters())();

}  // namespace epr::rhombogram
