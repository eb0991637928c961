#include "shell/trimmed_text.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace epr {

namespace {

// Widths beyond this are no field any dialog has.
constexpr int kWidestField = 40;

std::string asterisks(int width) {
    return std::string(static_cast<std::size_t>(width > 0 ? width : 0), '*');
}

std::string withoutLeadingBlanks(const char* text) {
    while (*text == ' ') {
        ++text;
    }
    return text;
}

}  // namespace

std::string trimmedFixedText(double value, int width, int decimals) {
    if (!std::isfinite(value) || width <= 0 || width > kWidestField || decimals < 0) {
        return asterisks(width);
    }
    char buffer[512];
    const int length = std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
    if (length < 0 || length > width) {
        return asterisks(width);
    }
    return withoutLeadingBlanks(buffer);
}

std::string trimmedExponentText(double value, int width, int decimals) {
    if (!std::isfinite(value) || width <= 0 || width > kWidestField || decimals < 0) {
        return asterisks(width);
    }
    char buffer[128];
    const int length = std::snprintf(buffer, sizeof buffer, "%*.*E", width, decimals, value);
    // The exponent is the last part after the E: its sign and exactly two digits.
    const char* exponent = length > 0 ? std::strrchr(buffer, 'E') : nullptr;
    if (length < 0 || length > width || exponent == nullptr || std::strlen(exponent) != 4) {
        return asterisks(width);
    }
    return withoutLeadingBlanks(buffer);
}

}  // namespace epr
