#pragma once

// Text tables as instruments and other programs write them: heading lines (those before the
// first line of numbers), numbers separated by tabs, blanks, semicolons or commas, decimal
// points or decimal commas, the field in gauss or millitesla.
// A table whose first column rises or falls steadily and that has a second number on every line
// is a field/intensity file: the second column (or the chosen one) is the spectrum and the first
// the axis (unless it only numbers the points 0, 1, 2, ... or 1, 2, 3, ...: then there is no
// axis). A file of one value per line is left to the suite's own spectrum reader.

#include <filesystem>
#include <string_view>

#include "importers/measured_spectrum.hpp"

namespace epr::importers {

// The reason given for a file of one value per line.
inline constexpr std::string_view kOneValuePerLine = "one value per line: a suite spectrum file";

ImportResult readTextTable(std::string_view text, const TextReadOptions& options = {});

ImportResult readTextTableFile(const std::filesystem::path& path,
                               const TextReadOptions& options = {});

}  // namespace epr::importers
