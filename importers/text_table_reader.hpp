#pragma once

// Text tables as instruments and other programs write them: heading lines (those before the
// first line of numbers; a UTF-8 byte-order mark is passed over), numbers separated by tabs,
// blanks, semicolons or commas, decimal points or decimal commas.
// The columns are told by their content. A table whose first column rises or falls steadily and
// that has a second number on every line is a field/intensity file: the first column is the
// field, the second (or the chosen one) the spectrum. A first column that only numbers the
// points (0, 1, 2, ... or 1, 2, 3, ...) is no field: when a steady column follows it, that one is
// the field and the third the spectrum; otherwise the second is the spectrum, without an axis.
// The field is in gauss unless the field column's heading names mT or T (in brackets,
// parentheses or after '/': "Field [mT]", "B (T)", "B/mT"); comments never set it. A column
// whose heading names a time, a frequency or a g-value, one beyond any magnet's field or one
// that is far from evenly spaced is no field sweep, and the table is refused. So is a table with
// a line inside its data that is not a row of numbers (named by its line number); text after
// the last row is passed over. A file of one value per line, and text that is no table, is left
// to the suite's own spectrum reader.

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
