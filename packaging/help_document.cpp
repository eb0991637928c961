#include "packaging/help_document.hpp"

#include <array>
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

ProgramHelp parseHelp(std::string name, std::string summary, const std::string& text) {
    ProgramHelp help{std::move(name), std::move(summary), {}, {}, {}};
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.front() == batch::kHelpEntryMark) {
            if (help.sections.empty()) {
                help.sections.push_back({});
            }
            help.sections.back().entries.push_back(readEntry(line.substr(1)));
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
