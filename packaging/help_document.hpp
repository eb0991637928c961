#pragma once

// A program's `--help` read back as parts (usage, description, sections of parameters and
// options), for the manual page and the shell completion: both come from the same help text.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch.hpp"

namespace epr::packaging {

struct HelpEntry {
    bool isParameter = false;
    std::string name;   // a parameter's name, or an option's syntax ("--exp FILE")
    std::string value;  // a parameter's start value
    std::string unit;
    std::string meaning;
};

struct HelpSection {
    std::string title;  // "Parameters (default, unit)", "Options", "Actions"
    std::vector<HelpEntry> entries;
};

struct ProgramHelp {
    std::string name;
    std::string summary;
    std::vector<std::string> usage;        // the usage lines, as printed
    std::vector<std::string> description;  // the lines below them, without their indent
    std::vector<HelpSection> sections;
};

ProgramHelp readProgramHelp(const batch::Program& program);

// For a command that reads its own help after a program's name (`eprsim fit PROGRAM --help`):
// the help it gives for each of `names` it accepts, named "COMMAND PROGRAM".
std::vector<ProgramHelp> readNestedHelp(const batch::Program& command,
                                        std::span<const std::string_view> names);

// The option's name alone ("--exp"), and the kind of value it takes ("FILE"; empty if none).
std::string optionName(const HelpEntry& option);
std::string optionValue(const HelpEntry& option);

}  // namespace epr::packaging
