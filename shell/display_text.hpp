#pragma once

// Texts of the read-only displays of the dialogs and the reading of integer fields: a number in
// exponent form, a row of fixed-point columns, and a signed integer typed as digits only.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace epr {

// `value` as 0.dddE+ee in a field of `width` characters with `decimals` digits after the point
// ("0.123E+05" for 12345 in width 9 with 3 decimals), leading blanks removed and one blank
// appended. A value whose exponent needs more than two digits, that does not fit the width or
// that is not finite gives `width` asterisks and the blank.
std::string exponentText(double value, int width = 9, int decimals = 3);

// The values of one display row: each right-aligned in a fixed-point column of `width` with
// `decimals` decimals and followed by `gap` blanks, all in a buffer of `bufferLength`
// characters (what does not fit is cut), then leading and trailing blanks removed and one blank
// appended. A value that does not fit its column shows as `width` asterisks.
struct ColumnLayout {
    int width = 6;
    int decimals = 3;
    int gap = 5;
    int bufferLength = 28;
};
std::string columnsText(std::span<const double> values, ColumnLayout layout = {});

// The effective g-values gz, gy, gx of one doublet as its display row shows them: columns of
// width 6 with 3 decimals and five blanks after each ("2.000      4.000      4.000 ").
std::string gRowText(std::span<const double, 3> values);

// The signed integer a text holds: blanks around it, an optional sign, then decimal digits
// only ("50 ", " -4", "+7"). Nothing for any other text ("12.5", "1e2", "", "abc") and for a
// value beyond the 32-bit integer range.
std::optional<int> readIntegerText(std::string_view text);

}  // namespace epr
