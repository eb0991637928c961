#include "importers/key_value_text.hpp"

#include <cmath>

#include "shell/number_text.hpp"

namespace epr::importers {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
            ++start;
        }
    }
    return lines;
}

std::optional<std::string_view> KeyValueText::value(std::string_view key) const {
    for (const std::string_view line : lines) {
        if (line.size() <= key.size() || line.substr(0, key.size()) != key ||
            !isBlank(line[key.size()])) {
            continue;
        }
        std::string_view rest = trimmed(line.substr(key.size()));
        if (rest.size() >= 2 && rest.front() == '\'' && rest.back() == '\'') {
            rest = trimmed(rest.substr(1, rest.size() - 2));
        }
        return rest;
    }
    return std::nullopt;
}

std::optional<double> KeyValueText::number(std::string_view key) const {
    const auto text = value(key);
    if (!text) {
        return std::nullopt;
    }
    const auto parsed = parseLeadingNumber(*text);
    if (!parsed || (parsed->length < text->size() && !isBlank((*text)[parsed->length]))) {
        return std::nullopt;
    }
    return parsed->value;
}

KeyValueText readKeyValueText(std::string_view text) {
    return KeyValueText{splitLines(text)};
}

std::optional<long long> wholeCount(std::optional<double> value, long long maxCount) {
    if (!value || !(*value >= 0.0) || *value > static_cast<double>(maxCount) ||
        std::floor(*value) != *value) {
        return std::nullopt;
    }
    return static_cast<long long>(*value);
}

}  // namespace epr::importers
