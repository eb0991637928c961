#pragma once

// The one-line reasons a refusal gives, written once for the window's status line and the batch
// command's messages.

#include <string>
#include <string_view>

#include "shell/field_text.hpp"
#include "shell/parameter_description.hpp"

namespace epr {

// A number as a reason shows it: at most seven significant digits, no trailing zeros ("2.05",
// "1e+09").
std::string shortNumber(double value);

// "cannot load PATH: REASON" and "cannot store PATH: REASON".
std::string cannotLoadText(std::string_view path, std::string_view reason);
std::string cannotStoreText(std::string_view path, std::string_view reason);

// Why a field's text is not the value in use, for its mark and the status line: a text that is
// no number keeps the previous value ("not a number: keeps 2.05", "empty: keeps 2400",
// "beyond the single-precision range: keeps 3400"); `inUse` as shortNumber shows it.
std::string unreadFieldReason(FieldTextIssue issue, std::string_view inUse);
// A number beyond the integer range typed into a count.
std::string countRangeReason(std::string_view inUse);
// A text whose first item the field reads, but which is more than that one number: a decimal
// comma ("2,05" reads as 2), something after the number, a number longer than the field reads
// ("reads as 2: the text has a decimal comma (use a decimal point)"); empty for other faults.
std::string fieldTextFaultReason(NumberTextFault fault, std::string_view inUse);
// A count typed with a fraction, truncated toward zero ("adjusted to 40: a count is a whole
// number").
std::string truncatedCountReason(std::string_view inUse);
// A number the parameter's rule adjusted ("adjusted to 100: the sweep starts at 100 G or more")
// or refused ("refused, keeps 1000: the field takes a whole number of no more than 100000
// steps"); `kept` when the value in use is the one before.
std::string coercedFieldReason(Coercion outcome, std::string_view inUse, bool kept,
                               std::string_view adjustment, std::string_view allowed);

// The warning for a flat simulated spectrum, with its reason when there is one.
std::string flatSpectrumText(std::string_view reason);

}  // namespace epr
