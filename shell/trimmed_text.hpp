#pragma once

// Texts of number boxes written without surrounding blanks: a fixed-point value in a field of
// given width and decimals ("9500.00", "-1.000", "1.9327") and a value in exponent form with one
// digit before the point ("1.23E+05"). Unlike the parameter fields, no blank is appended.

#include <string>

namespace epr {

// `value` right-aligned in a fixed-point field of `width` characters with `decimals` decimals,
// then leading blanks removed. A value that does not fit the width, or that is not finite,
// gives `width` asterisks.
std::string trimmedFixedText(double value, int width, int decimals);

// `value` as d.ddE+ee (one digit before the point, `decimals` after it, the letter E and a signed
// two-digit exponent) in a field of `width` characters, leading blanks removed: 123456 gives
// "1.23E+05", 0 gives "0.00E+00". A value whose exponent needs three digits, that does not fit
// the width or that is not finite gives `width` asterisks.
std::string trimmedExponentText(double value, int width = 9, int decimals = 2);

}  // namespace epr
