/*
 * Passes the fit command on to a shared library that is loaded when the command runs. A refusal
 * comes back as text and is thrown again here.
 */
#include "eprsim/fit_command.hpp"

#include <ostream>
#include <string>

#include "platform/module_loader.hpp"

namespace epr::batch {

namespace {

using Entry = int (*)(const std::string_view*, std::size_t, std::ostream*, std::string*);

int runModule(std::span<const std::string_view> arguments, std::ostream& out) {
    const platform::ModuleEntry loaded = platform::loadModuleEntry(
        "libeprfitting.so", "eprFitCommand", "the fitting module is not built");
    if (loaded.entry == nullptr) {
        throw UsageError("fit: " + loaded.failure);
    }
    std::string failure;
    // The cast is unchecked, so Entry must match the signature of eprFitCommand exactly.
    const int status =
        reinterpret_cast<Entry>(loaded.entry)(arguments.data(), arguments.size(), &out, &failure);
    if (!failure.empty()) {
        throw UsageError(failure);
    }
    return status;
}

void help(std::ostream& out) {
    const std::string_view arguments[] = {"--help"};
    runModule(arguments, out);
}

}  // namespace

const Program& fitCommand() {
    // The last value makes main pass --help through, so that "fit PROGRAM --help" reaches the
    // module.
    static const Program program{"fit", "fits a simulator's parameters to a measured spectrum",
                                 runModule, help, true};
    return program;
}

}  // namespace epr::batch
