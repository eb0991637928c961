#pragma once

// The bash completion of eprsim, made from the programs' help: after a program's name its
// parameters and options; file names after an option that takes a file and where the command
// takes files as its operands (convert IN OUT); a choice's values after NAME=; after a command
// that names a program first (fit) the programs it takes, then that program's words, with the
// parameters' names after --vary (a comma-separated list), --tie and --range.

#include <ostream>
#include <span>
#include <string>

#include "packaging/help_document.hpp"

namespace epr::packaging {

struct ProgramCommand {
    std::string name;                   // "fit"
    std::vector<std::string> programs;  // the programs it takes
};

// `programs` are the help of each program and command, `nested` that of each "COMMAND
// PROGRAM" (named so), `commands` the commands that name a program first.
void writeCompletion(std::ostream& out, std::span<const ProgramHelp> programs,
                     std::span<const ProgramHelp> nested, std::span<const ProgramCommand> commands);

}  // namespace epr::packaging
