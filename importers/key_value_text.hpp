#pragma once

// The parameter texts beside the spectrometer's binary data: one "KEY value" per line, lines
// ended by LF, CR LF or CR alone.

#include <optional>
#include <string_view>
#include <vector>

namespace epr::importers {

// The lines of `text`, each without its end (LF, CR LF or CR alone).
std::vector<std::string_view> splitLines(std::string_view text);

struct KeyValueText {
    std::vector<std::string_view> lines;
    // The value of the first line whose first word is `key`, blanks and one pair of single
    // quotes around it removed; nothing when no line has that key.
    std::optional<std::string_view> value(std::string_view key) const;
    // The value read as one number (a unit after a blank is ignored), or nothing.
    std::optional<double> number(std::string_view key) const;
};
KeyValueText readKeyValueText(std::string_view text);

// The value as a whole count in 0 ... maxCount, or nothing.
std::optional<long long> wholeCount(std::optional<double> value, long long maxCount);

}  // namespace epr::importers
