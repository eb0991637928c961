#pragma once

// Files of formats the readers do not read, told by their extension or their first bytes, so
// that they are refused as such rather than read as text: the data and experiment files of the
// SpecMan pulse software (.d01, and .exp in its ini layout, as its manual describes them), TDMS
// files (which start with "TDSm"), XML exports, text in UTF-16, and any other binary file.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace epr::importers {

// The reason "format not supported: ..." for a file of this extension whose content starts with
// `start`, or nothing for a file the readers take as text.
std::optional<std::string> unsupportedFormat(const std::filesystem::path& path,
                                             std::string_view start);

}  // namespace epr::importers
