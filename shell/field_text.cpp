#include "shell/field_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "shell/number_text.hpp"

namespace epr {

namespace {

bool isItemEnd(char c) {
    return c == ' ' || c == ',' || c == '/';
}

std::string trimmedWithBlank(std::string text) {
    const std::size_t start = text.find_first_not_of(' ');
    text.erase(0, start == std::string::npos ? text.size() : start);
    text += ' ';
    return text;
}

}  // namespace

FieldNumber readFieldNumber(std::string_view text) {
    text = text.substr(0, std::min<std::size_t>(text.size(), kFieldTextLimit));
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return {std::nullopt, FieldTextIssue::blank};
    }
    text.remove_prefix(start);
    std::string_view item;
    if (text.front() == '\'' || text.front() == '"') {
        const std::size_t close = text.find(text.front(), 1);
        item = text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
    } else {
        const auto end = std::find_if(text.begin(), text.end(), isItemEnd);
        item = text.substr(0, static_cast<std::size_t>(end - text.begin()));
    }
    if (const auto value = parseWholeNumber(item)) {
        return {static_cast<float>(*value), FieldTextIssue::none};
    }
    if (const auto scanned = scanLeadingNumber(item); scanned && scanned->length == item.size()) {
        return {std::nullopt, FieldTextIssue::outOfRange};
    }
    if (!item.empty() && item.find_first_not_of('*') == std::string_view::npos) {
        return {std::nullopt, FieldTextIssue::tooWide};
    }
    return {std::nullopt, FieldTextIssue::notANumber};
}

std::optional<float> readRealFieldText(std::string_view text) {
    return readFieldNumber(text).value;
}

std::string realFieldText(float value, FieldFormatCode code,
                          std::span<const FieldFormatCode> offered) {
    int width = 20;
    int decimals = 10;
    if (std::find(offered.begin(), offered.end(), code) != offered.end()) {
        width = code / 10;
        decimals = code % 10;
    }
    if (!std::isfinite(value)) {
        return std::string(static_cast<std::size_t>(width), '*') + ' ';
    }
    char buffer[64];
    // A format without decimals still shows its decimal point ("5000.").
    const int length = decimals == 0 ? std::snprintf(buffer, sizeof buffer, "%*.0f.", width - 1,
                                                     static_cast<double>(value))
                                     : std::snprintf(buffer, sizeof buffer, "%*.*f", width,
                                                     decimals, static_cast<double>(value));
    if (length < 0 || length > width) {
        return std::string(static_cast<std::size_t>(width), '*') + ' ';
    }
    return trimmedWithBlank(buffer);
}

std::string intFieldText(int value, int width, std::span<const int> offered) {
    if (std::find(offered.begin(), offered.end(), width) == offered.end()) {
        width = 10;
    }
    char buffer[32];
    const int length = std::snprintf(buffer, sizeof buffer, "%*d", width, value);
    if (length < 0 || length > width) {
        return std::string(static_cast<std::size_t>(width), '*') + ' ';
    }
    return trimmedWithBlank(buffer);
}

}  // namespace epr
