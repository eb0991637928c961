#include "shell/display_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace epr {

namespace {

constexpr int kLargestTwoDigitExponent = 99;

std::string asterisks(int width) {
    return std::string(static_cast<std::size_t>(std::max(width, 0)), '*');
}

std::string trimmedWithBlank(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return " ";
    }
    const std::size_t end = text.find_last_not_of(' ');
    return std::string(text.substr(start, end - start + 1)) + ' ';
}

}  // namespace

std::string exponentText(double value, int width, int decimals) {
    if (!std::isfinite(value) || decimals < 1 || decimals > 30) {
        return asterisks(width) + ' ';
    }
    // d.ddd...e+xx with `decimals` significant digits gives the digits of 0.ddd and, one higher,
    // the exponent; rounding up to the next power of ten is done by the formatting.
    char scientific[64];
    std::snprintf(scientific, sizeof scientific, "%.*e", decimals - 1, std::fabs(value));
    const std::string_view text(scientific);
    const std::size_t e = text.find('e');
    std::string digits;
    for (const char c : text.substr(0, e)) {
        if (c != '.') {
            digits += c;
        }
    }
    int exponent = std::atoi(scientific + e + 1) + 1;
    if (value == 0.0) {
        exponent = 0;
    }
    if (std::abs(exponent) > kLargestTwoDigitExponent) {
        return asterisks(width) + ' ';
    }
    char exponentDigits[8];
    std::snprintf(exponentDigits, sizeof exponentDigits, "%c%02d", exponent < 0 ? '-' : '+',
                  std::abs(exponent));
    const std::string sign = std::signbit(value) && value != 0.0 ? "-" : "";
    std::string shown = sign + "0." + digits + "E" + exponentDigits;
    if (static_cast<int>(shown.size()) > width) {
        shown = sign + "." + digits + "E" + exponentDigits;  // the leading zero is optional
    }
    if (static_cast<int>(shown.size()) > width) {
        return asterisks(width) + ' ';
    }
    return shown + ' ';
}

std::string columnsText(std::span<const double> values, ColumnLayout layout) {
    std::string buffer;
    for (const double value : values) {
        char column[64];
        const int length = std::isfinite(value) && layout.width < 40
                               ? std::snprintf(column, sizeof column, "%*.*f", layout.width,
                                               layout.decimals, value)
                               : -1;
        buffer +=
            length < 0 || length > layout.width ? asterisks(layout.width) : std::string(column);
        buffer += std::string(static_cast<std::size_t>(std::max(layout.gap, 0)), ' ');
    }
    buffer.resize(
        std::min(buffer.size(), static_cast<std::size_t>(std::max(layout.bufferLength, 0))));
    return trimmedWithBlank(buffer);
}

std::string gRowText(std::span<const double, 3> values) {
    return columnsText(values);
}

std::optional<int> readIntegerText(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t end = text.find_last_not_of(' ');
    std::string_view item = text.substr(start, end - start + 1);
    bool negative = false;
    if (item.front() == '+' || item.front() == '-') {
        negative = item.front() == '-';
        item.remove_prefix(1);
    }
    if (item.empty() ||
        !std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    long long magnitude = 0;
    const auto [last, error] = std::from_chars(item.data(), item.data() + item.size(), magnitude);
    if (error != std::errc() || last != item.data() + item.size()) {
        return std::nullopt;
    }
    const long long value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

}  // namespace epr
