#include "importers/column_heading.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "shell/number_text.hpp"

namespace epr::importers {

namespace {

constexpr std::array<std::string_view, 6> kCommentMarks = {"//", "#", "%", ";", "!", "*"};
// Labels that are a field unit by themselves ("G  Intensity"); "T" is not among them, since it
// as often names a time or a temperature.
constexpr std::array<std::string_view, 5> kBareFieldUnits = {"G", "Gauss", "gauss", "mT", "Oe"};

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

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string_view withoutCommentMarks(std::string_view line) {
    for (bool more = true; more;) {
        more = false;
        line = trimmed(line);
        for (const std::string_view mark : kCommentMarks) {
            if (line.starts_with(mark)) {
                line.remove_prefix(mark.size());
                more = true;
            }
        }
    }
    return line;
}

std::vector<std::string> splitOn(std::string_view line, std::string_view separators) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t end = std::min(line.find_first_of(separators, start), line.size());
        if (const std::string_view part = trimmed(line.substr(start, end - start)); !part.empty()) {
            parts.emplace_back(part);
        }
        start = end + 1;
    }
    return parts;
}

bool isUnitGroup(std::string_view word) {
    return word.starts_with("[") || word.starts_with("(");
}

// Words separated by single blanks: a unit group ("[mT]") belongs to the word before it, and
// while there are more labels than columns, the word before a label with a unit joins it
// ("Magnetic Field [mT]").
std::vector<std::string> splitWords(std::string_view line, std::size_t columns) {
    std::vector<std::string> labels;
    std::vector<bool> withUnit;
    for (const std::string& word : splitOn(line, " \t")) {
        if (isUnitGroup(word) && !labels.empty() && !withUnit.back()) {
            labels.back() += " " + word;
            withUnit.back() = true;
        } else {
            labels.push_back(word);
            withUnit.push_back(false);
        }
    }
    for (std::size_t k = 1; k < labels.size() && labels.size() > columns;) {
        if (withUnit[k] && !withUnit[k - 1]) {
            labels[k - 1] += " " + labels[k];
            withUnit[k - 1] = true;
            labels.erase(labels.begin() + static_cast<std::ptrdiff_t>(k));
            withUnit.erase(withUnit.begin() + static_cast<std::ptrdiff_t>(k));
        } else {
            ++k;
        }
    }
    return labels;
}

std::vector<std::string> labelsOf(std::string_view line, std::size_t columns) {
    if (line.find_first_of("\t;") != std::string_view::npos) {
        return splitOn(line, "\t;");
    }
    if (line.find(',') != std::string_view::npos) {
        return splitOn(line, ",");
    }
    if (line.find("  ") != std::string_view::npos) {
        // Runs of blanks between the labels, single blanks inside them.
        std::vector<std::string> labels;
        std::size_t start = 0;
        while (start < line.size()) {
            const std::size_t end = std::min(line.find("  ", start), line.size());
            if (const std::string_view part = trimmed(line.substr(start, end - start));
                !part.empty()) {
                labels.emplace_back(part);
            }
            start = end + 2;
        }
        return labels;
    }
    return splitWords(line, columns);
}

bool isNumber(std::string_view word) {
    std::string point(word);
    std::replace(point.begin(), point.end(), ',', '.');
    return parseWholeNumber(point).has_value();
}

// The unit written in brackets, in parentheses or after the last '/', or nothing.
std::optional<std::string_view> unitText(std::string_view label) {
    for (const auto& [open, close] : {std::pair{'[', ']'}, std::pair{'(', ')'}}) {
        const std::size_t from = label.find(open);
        const std::size_t to = label.find(close, from);
        if (from != std::string_view::npos && to != std::string_view::npos) {
            return trimmed(label.substr(from + 1, to - from - 1));
        }
    }
    if (const std::size_t slash = label.rfind('/'); slash != std::string_view::npos) {
        return trimmed(label.substr(slash + 1));
    }
    return std::nullopt;
}

// The name before the unit, in lower case.
std::string nameOf(std::string_view label) {
    return lowerCase(trimmed(label.substr(0, label.find_first_of("[(/"))));
}

std::optional<AxisQuantity> quantityNamed(const std::string& name) {
    if (name == "t" || name.starts_with("time")) {
        return AxisQuantity::time;
    }
    if (name == "rf" || name.starts_with("freq")) {
        return AxisQuantity::frequency;
    }
    for (const char* g : {"g", "g-value", "g value", "gvalue", "g-factor", "g factor"}) {
        if (name == g) {
            return AxisQuantity::gValue;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<ColumnLabel> columnLabel(std::string_view line, std::size_t columns,
                                       std::size_t column) {
    const std::vector<std::string> labels = labelsOf(withoutCommentMarks(line), columns);
    if (labels.size() != columns || column >= columns ||
        std::any_of(labels.begin(), labels.end(),
                    [](const std::string& l) { return isNumber(l); })) {
        return std::nullopt;
    }
    ColumnLabel label;
    label.text = labels[column];
    const std::string_view text = label.text;
    if (const auto unit = unitText(text)) {
        label.unit = axisUnitNamed(*unit);
    } else if (std::find(kBareFieldUnits.begin(), kBareFieldUnits.end(), trimmed(text)) !=
               kBareFieldUnits.end()) {
        label.unit = axisUnitNamed(trimmed(text));
    }
    label.quantity = label.unit ? std::optional(label.unit->quantity) : quantityNamed(nameOf(text));
    return label;
}

}  // namespace epr::importers
