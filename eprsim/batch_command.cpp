#include "eprsim/batch_command.hpp"

#include <csignal>
#include <exception>
#include <iostream>
#include <string_view>
#include <vector>

#include "eprsim/programs.hpp"
#include "shell/signal_cleanup.hpp"

namespace epr::batch {

namespace {

void printOverview(std::ostream& out) {
    out << "usage: eprsim PROGRAM [NAME=VALUE ...] [options]\n"
           "       eprsim PROGRAM --help\n\n"
           "NAME=VALUE sets a parameter as if VALUE were typed into its field. Unknown names,\n"
           "values that are not numbers and values the program refuses are errors (exit 2).\n\n"
           "Programs:\n";
    for (const auto* program : allPrograms()) {
        out << "  " << program->name << std::string(12 - program->name.size(), ' ')
            << program->summary << "\n";
    }
    out << "\nEach program's parameters, defaults and options: eprsim PROGRAM --help\n";
}

}  // namespace

int runBatchCommand(int argc, char** argv) {
    // A file-size limit makes a write fail (then the run's outputs are removed and it ends with
    // its message) instead of ending the process with the signal and half a file in place.
    std::signal(SIGXFSZ, SIG_IGN);
    // SIGINT, SIGTERM and SIGHUP end a run at once, taking its hidden files with it.
    removeRegisteredFilesOnEndingSignals();
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (arguments.empty()) {
        printOverview(std::cerr);
        return kExitBadInput;
    }
    if (arguments[0] == "--help" || arguments[0] == "-h") {
        printOverview(std::cout);
        return 0;
    }
    for (const auto* program : allPrograms()) {
        if (program->name != arguments[0]) {
            continue;
        }
        const std::span<const std::string_view> rest(arguments.begin() + 1, arguments.end());
        if (!program->readsItsOwnHelp && asksForHelp(rest)) {
            program->help(std::cout);
            return 0;
        }
        try {
            return program->run(rest, std::cout);
        } catch (const HelpRequested&) {
            program->help(std::cout);
            return 0;
        } catch (const UsageError& error) {
            std::cerr << "eprsim: " << error.what() << "\n";
            return kExitBadInput;
        } catch (const std::exception& error) {
            // Caught so that the run's hidden files go with the stack, as on any failure.
            std::cerr << "eprsim: " << program->name << ": " << error.what() << "\n";
            return kExitBadInput;
        }
    }
    std::cerr << "eprsim: unknown program '" << arguments[0] << "' (see 'eprsim --help')\n";
    return kExitBadInput;
}

}  // namespace epr::batch
