#pragma once

// Files of formats the readers do not read, told by their first bytes, so that they are refused
// as such rather than read as text: TDMS files (which start with "TDSm"), XML and JSON files of
// other layouts than the spectrometers' of format_table.hpp, text in UTF-16, and any other
// binary file.

#include <optional>
#include <string>
#include <string_view>

namespace epr::importers {

// The reason "format not supported: ..." for a file whose content starts with `start` (and that
// no format of format_table.hpp claims), or nothing for a file the readers take as text.
std::optional<std::string> unsupportedFormat(std::string_view start);

}  // namespace epr::importers
