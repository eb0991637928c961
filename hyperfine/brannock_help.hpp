#pragma once

#include <span>
#include <vector>

#include "platform/resources.hpp"

namespace epr::hyperfine {

// The text of Brannock's Help window and the maker of its parameter table.
std::span<const platform::HelpSection> brannockHelp();
std::vector<platform::HelpParameterRow> (*brannockHelpParameters())();

}  // namespace epr::hyperfine
