#pragma once

#include <span>
#include <vector>

#include "platform/resources.hpp"

namespace epr::gstrain {

// The text of Marlinth's Help window and the maker of its parameter table.
std::span<const platform::HelpSection> marlinthHelp();
std::vector<platform::HelpParameterRow> (*marlinthHelpParameters())();

}  // namespace epr::gstrain
