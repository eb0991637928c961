#include "shell/parameter_description.hpp"

#include "shell/field_text.hpp"
#include "shell/number_text.hpp"

namespace epr {

namespace {

// A count as the record holds it: well inside the 32-bit range.
constexpr double kLargestCount = 2.0e9;

constexpr std::size_t npos = std::string_view::npos;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view withoutBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string listElementName(std::string_view list, int element) {
    return std::string(list) + "." + std::to_string(element);
}

std::string listValuesText(const ListShape& list) {
    const std::string count = std::to_string(list.count);
    if (list.oneForAll && list.count > 1) {
        return "1 or " + count + " values";
    }
    return count + (list.count == 1 ? " value" : " values");
}

std::string listElementsText(std::string_view list, int count) {
    const std::string first = listElementName(list, 1);
    return count > 1 ? first + " ... " + listElementName(list, count) : first;
}

Coerced gridStepsRule(double typed, double previous) {
    if (typed >= -kLargestCount && typed <= kLargestGridSteps) {
        return {typed, Coercion::kept};
    }
    return {previous, Coercion::refused};
}

std::string_view describe(NumberTextFault fault) {
    switch (fault) {
        case NumberTextFault::none:
            return "";
        case NumberTextFault::notANumber:
            return "is not a number";
        case NumberTextFault::decimalComma:
            return "has a decimal comma (use a decimal point)";
        case NumberTextFault::trailingText:
            return "is not one number (nothing may follow it)";
        case NumberTextFault::beyondField:
            return "reads as another value in the field's 15 characters";
        case NumberTextFault::beyondRange:
            return "is out of range";
        case NumberTextFault::notWhole:
            return "is not a whole number";
    }
    return "";
}

DescribedNumber readDescribedNumber(ParameterKind kind, std::string_view text) {
    const std::string_view token = withoutBlanks(text);
    const std::size_t length = numberTokenLength(token);
    if (length == 0) {
        return {0.0, NumberTextFault::notANumber};
    }
    if (length < token.size()) {
        const std::string_view number = token.substr(0, length);
        const bool comma = token[length] == ',' && number.find_first_of(".eEdD") == npos &&
                           length + 1 < token.size() && isDigit(token[length + 1]);
        return {0.0, comma ? NumberTextFault::decimalComma : NumberTextFault::trailingText};
    }
    const auto number = parseWholeNumber(token);
    if (!number) {
        return {0.0, NumberTextFault::beyondRange};
    }
    // What the field stores: the text's first item as a single-precision number.
    const auto field = readRealFieldText(text);
    if (!field || *field != static_cast<float>(*number)) {
        return {0.0, NumberTextFault::beyondField};
    }
    const double value = *field;
    if (kind == ParameterKind::count || kind == ParameterKind::position) {
        if (std::fabs(value) > kLargestCount) {
            return {0.0, NumberTextFault::beyondRange};
        }
        if (value != std::trunc(value)) {
            return {0.0, NumberTextFault::notWhole};
        }
    }
    return {value, NumberTextFault::none};
}

}  // namespace epr
