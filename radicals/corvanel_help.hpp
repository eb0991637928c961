#pragma once

#include <span>
#include <vector>

#include "platform/resources.hpp"

namespace epr::radicals {

// The text of Corvanel's Help window and the maker of its parameter table.
std::span<const platform::HelpSection> corvanelHelp();
std::vector<platform::HelpParameterRow> (*corvanelHelpParameters())();

}  // namespace epr::radicals
