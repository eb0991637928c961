#include "shell/number_text.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace epr {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::optional<ParsedNumber> scanLeadingNumber(std::string_view text) {
    std::size_t i = 0;
    std::string normalised;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        normalised += text[i];
        ++i;
    }
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        normalised += text[i++];
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        normalised += text[i++];
        while (i < text.size() && isDigit(text[i])) {
            normalised += text[i++];
            ++digits;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    // An exponent counts only when digits follow it; "1.5E" reads as 1.5.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            exponent += text[j++];
        }
        const std::size_t exponentStart = j;
        while (j < text.size() && isDigit(text[j])) {
            exponent += text[j++];
        }
        if (j > exponentStart) {
            normalised += exponent;
            i = j;
        }
    }
    char* end = nullptr;
    return ParsedNumber{std::strtod(normalised.c_str(), &end), i};
}

std::optional<ParsedNumber> parseLeadingNumber(std::string_view text) {
    const auto scanned = scanLeadingNumber(text);
    if (!scanned || !std::isfinite(scanned->value) ||
        std::fabs(scanned->value) > std::numeric_limits<float>::max()) {
        return std::nullopt;
    }
    return scanned;
}

std::optional<double> parseWholeNumber(std::string_view text) {
    const auto parsed = parseLeadingNumber(text);
    if (!parsed || parsed->length != text.size()) {
        return std::nullopt;
    }
    return parsed->value;
}

std::size_t numberTokenLength(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    std::size_t digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && isDigit(text[i]); ++i) {
            ++digits;
        }
    }
    if (digits == 0) {
        return 0;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            ++j;
        }
        const std::size_t exponentStart = j;
        while (j < text.size() && isDigit(text[j])) {
            ++j;
        }
        if (j > exponentStart) {
            i = j;
        }
    }
    return i;
}

}  // namespace epr
