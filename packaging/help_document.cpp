#include "packaging/help_document.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <sstream>

namespace epr::packaging {

namespace {

std::vector<std::string> splitFields(const std::string& record) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(record);
    while (std::getline(in, field, '\t')) {
        fields.push_back(field);
    }
    if (!record.empty() && record.back() == '\t') {
        fields.emplace_back();
    }
    return fields;
}

HelpEntry readEntry(const std::string& record) {
    const std::vector<std::string> fields = splitFields(record);
    HelpEntry entry;
    auto field = [&](std::size_t i) { return i < fields.size() ? fields[i] : std::string(); };
    if (field(0) == "parameter") {
        entry = {true, field(1), field(2), field(3), field(4)};
    } else {
        entry = {false, field(1), {}, {}, field(2)};
    }
    return entry;
}

std::string withoutIndent(const std::string& line) {
    const std::size_t start = line.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : line.substr(start);
}

bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.';
}

// A parameter line as `--help` prints it on an unmarked stream, "  NAME=VALUE[ UNIT]", blanks,
// then the meaning. The fit module prints its parameters through its own copy of the batch
// library, which does not see the stream's mark.
std::optional<HelpEntry> readPrintedParameter(const std::string& line) {
    if (line.size() < 4 || line.compare(0, 2, "  ") != 0 || !isNameCharacter(line[2])) {
        return std::nullopt;
    }
    std::size_t at = 2;
    while (at < line.size() && isNameCharacter(line[at])) {
        ++at;
    }
    if (at >= line.size() || line[at] != '=') {
        return std::nullopt;
    }
    HelpEntry entry;
    entry.isParameter = true;
    entry.name = line.substr(2, at - 2);
    const std::size_t valueEnd = std::min(line.find(' ', at), line.size());
    entry.value = line.substr(at + 1, valueEnd - at - 1);
    // The left column is padded with blanks; a left part too long for it ends at one blank.
    const std::size_t gap = line.find("  ", valueEnd);
    if (gap == std::string::npos) {
        entry.meaning = valueEnd < line.size() ? withoutIndent(line.substr(valueEnd)) : "";
        return entry;
    }
    entry.unit = withoutIndent(line.substr(valueEnd, gap - valueEnd));
    entry.meaning = withoutIndent(line.substr(gap));
    return entry;
}

// A wrapped entry's next line continues its meaning: a record without a name, or an unmarked
// line indented past the names.
void continueMeaning(HelpEntry& entry, const std::string& text) {
    // "field/" at a line's end and "intensity" on the next are one word.
    const bool joined = entry.meaning.empty() || entry.meaning.back() == '/';
    entry.meaning += (joined ? "" : " ") + text;
}

ProgramHelp parseHelp(std::string name, std::string summary, const std::string& text) {
    ProgramHelp help{std::move(name), std::move(summary), {}, {}, {}};
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<HelpEntry>* entries =
            help.sections.empty() ? nullptr : &help.sections.back().entries;
        if (!line.empty() && line.front() == batch::kHelpEntryMark) {
            HelpEntry entry = readEntry(line.substr(1));
            if (entry.name.empty() && entries != nullptr && !entries->empty()) {
                continueMeaning(entries->back(), entry.meaning);
                continue;
            }
            if (help.sections.empty()) {
                help.sections.push_back({});
            }
            help.sections.back().entries.push_back(std::move(entry));
        } else if (entries != nullptr && readPrintedParameter(line)) {
            entries->push_back(*readPrintedParameter(line));
        } else if (entries != nullptr && !entries->empty() && line.rfind("        ", 0) == 0 &&
                   !withoutIndent(line).empty()) {
            continueMeaning(entries->back(), withoutIndent(line));
        } else if (!line.empty() && line.front() != ' ' && line.back() == ':') {
            help.sections.push_back({line.substr(0, line.size() - 1), {}});
        } else if (line.rfind("eprsim ", 0) == 0 ||
                   (!help.usage.empty() && help.description.empty() &&
                    withoutIndent(line).rfind('[', 0) == 0)) {
            help.usage.push_back(line);
        } else if (help.sections.empty() && !withoutIndent(line).empty()) {
            help.description.push_back(withoutIndent(line));
        }
    }
    return help;
}

}  // namespace

ProgramHelp readProgramHelp(const batch::Program& program) {
    std::ostringstream text;
    batch::markHelpEntries(text);
    program.help(text);
    return parseHelp(std::string(program.name), std::string(program.summary), text.str());
}

std::vector<ProgramHelp> readNestedHelp(const batch::Program& command,
                                        std::span<const std::string_view> names) {
    std::vector<ProgramHelp> nested;
    for (const std::string_view name : names) {
        std::ostringstream text;
        batch::markHelpEntries(text);
        const std::array<std::string_view, 2> arguments = {name, "--help"};
        try {
            if (command.run(arguments, text) != 0) {
                continue;
            }
        } catch (const batch::UsageError&) {
            continue;  // a program the command does not take
        }
        nested.push_back(parseHelp(std::string(command.name) + " " + std::string(name),
                                   std::string(command.summary), text.str()));
    }
    return nested;
}

std::string optionName(const HelpEntry& option) {
    return option.name.substr(0, option.name.find(' '));
}

std::string optionValue(const HelpEntry& option) {
    const std::size_t blank = option.name.find(' ');
    return blank == std::string::npos ? std::string() : option.name.substr(blank + 1);
}

}  // namespace epr::packaging
