#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace epr {

// 10 * width + decimals of a fixed-point field format; codes outside a program's offer use 20.10.
using FieldFormatCode = int;

inline constexpr int kFieldTextLimit = 15;
inline constexpr FieldFormatCode kAllRealCodes[] = {31, 41, 42, 63, 70, 72, 74, 82};
inline constexpr FieldFormatCode kSharedRealCodes[] = {72, 74, 82};
inline constexpr int kAllIntWidths[] = {2, 3, 4};
inline constexpr int kSharedIntWidths[] = {4};

// Why a field's text stands for no number.
enum class FieldTextIssue {
    none,        // it is a number
    blank,       // empty or blanks only
    notANumber,  // its first item is not a number
    outOfRange,  // a number beyond the single-precision range ("1e999")
    tooWide,     // asterisks: a value written into the field did not fit its format
};

struct FieldNumber {
    std::optional<float> value;
    FieldTextIssue issue = FieldTextIssue::none;
};

// The number a field text stands for: the first item of its first 15 characters (an item ends at
// a blank, a comma or a slash; quotes around it are dropped); without one, why not.
FieldNumber readFieldNumber(std::string_view text);

// The number alone: nothing when the text is blank or its first item is not a number, so that
// the caller keeps the previous value.
std::optional<float> readRealFieldText(std::string_view text);

// The text a real value is shown with: fixed point of the code's width and decimals, leading
// blanks removed, one blank appended; asterisks when it does not fit.
std::string realFieldText(float value, FieldFormatCode code,
                          std::span<const FieldFormatCode> offered = kAllRealCodes);

// The text an integer is shown with in a field of the given width (10 for widths not offered).
std::string intFieldText(int value, int width, std::span<const int> offered = kAllIntWidths);

}  // namespace epr
