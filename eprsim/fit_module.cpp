// eprsim fit, built as a module of its own: the optimisers' libraries are loaded only by a fit.

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/fit_batch.hpp"
#include "eprsim/program_list.hpp"

namespace epr::batch {

namespace {

// The simulators of the list, each with its fit.
std::span<const FitEntry* const> fitPrograms() {
    static const std::vector<const FitEntry*> entries = [] {
        std::vector<const FitEntry*> all;
        programs::forEachProgram([&](auto program) {
            using Entry = decltype(program);
            if constexpr (Entry::identity.kind == programs::ProgramKind::simulator) {
                all.push_back(&Entry::fit());
            }
        });
        return all;
    }();
    return entries;
}

void overview(std::ostream& out) {
    out << "eprsim fit PROGRAM --exp FILE --vary NAME[,NAME ...] [options] [NAME=VALUE ...]\n"
           "  Fits a simulator's continuous parameters to a measured spectrum.\n"
           "  eprsim fit PROGRAM --help lists the program's parameters and the options.\n\n"
           "Programs:";
    for (const FitEntry* program : fitPrograms()) {
        out << " " << program->name;
    }
    out << "\n";
}

int run(std::span<const std::string_view> arguments, std::ostream& out) {
    if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h") {
        overview(out);
        if (arguments.empty()) {
            throw UsageError("fit: name the program to fit (see 'eprsim fit --help')");
        }
        return 0;
    }
    for (const FitEntry* program : fitPrograms()) {
        if (program->name != arguments[0]) {
            continue;
        }
        const auto rest = arguments.subspan(1);
        if (asksForHelp(rest)) {
            program->help(out);
            return 0;
        }
        try {
            return program->run(rest, out);
        } catch (const HelpRequested&) {
            program->help(out);
            return 0;
        }
    }
    throw UsageError("fit: no program '" + std::string(arguments[0]) +
                     "' to fit (see 'eprsim fit --help')");
}

}  // namespace

}  // namespace epr::batch

// The module's one entry point: runs `eprsim fit ARGUMENTS`. A refusal comes back as its
// one-line message with status 2, so that no exception crosses the module's edge.
extern "C" [[gnu::visibility("default")]] int eprFitCommand(const std::string_view* arguments,
                                                            std::size_t count, std::ostream* out,
                                                            std::string* failure) {
    try {
        return epr::batch::run(std::span<const std::string_view>(arguments, count), *out);
    } catch (const epr::batch::UsageError& error) {
        *failure = error.what();
        // The caller goes by the text and not by this status: runModule throws a UsageError
        // whenever the failure string is not empty.
        return epr::batch::kExitBadInput;
    }
}
