#pragma once

#include <optional>
#include <string_view>

namespace epr {

// Reads a decimal real at the start of `text`: optional sign, digits with an optional decimal
// point, optional exponent introduced by E or D (either case) with optional sign. Returns the
// value and the number of characters it used, or nothing when no number starts there or the
// value lies outside the single-precision range.
struct ParsedNumber {
    double value = 0.0;
    std::size_t length = 0;
};
std::optional<ParsedNumber> parseLeadingNumber(std::string_view text);

// The same reading without the range check: the value may lie beyond single precision or be
// infinite ("1e999"), so that a caller can tell such a number from text that is none.
std::optional<ParsedNumber> scanLeadingNumber(std::string_view text);

// The whole of `text` as one number in the same notation, or nothing.
std::optional<double> parseWholeNumber(std::string_view text);

// How many characters at the start of `text` form a number in the same notation, whatever its
// size (0 when none starts there): "2,05" gives 1, "1e99x" gives 4.
std::size_t numberTokenLength(std::string_view text);

}  // namespace epr
