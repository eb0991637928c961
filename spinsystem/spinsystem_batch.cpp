#include "spinsystem/spinsystem_batch.hpp"

#include <ostream>
#include <string>

#include "batch/dialog_batch.hpp"
#include "batch/simulator_batch.hpp"
#include "shell/file_store.hpp"
#include "shell/reason_text.hpp"
#include "shell/spectrum_file.hpp"
#include "spinsystem/spinsystem_dialog.hpp"
#include "spinsystem/spinsystem_parameters.hpp"
#include "spinsystem/spinsystem_resources.hpp"
#include "spinsystem/system_file.hpp"

#include <filesystem>
#include <optional>
#include <vector>

namespace epr::spinsystem {

namespace {

constexpr std::string_view kName = "spinsystem";

constexpr batch::OptionHelp kSystemFileOptions[] = {
    {"--system FILE", "read the spin system from FILE before the assignments"},
    {"--save-system FILE", "write the spin system into FILE after the run (a new file)"},
};

// The system file options, taken out of the arguments before the rest go to the window.
struct SystemOptions {
    std::optional<std::string> system;      // --system FILE: read before the assignments
    std::optional<std::string> saveSystem;  // --save-system FILE: written after the run
    bool force = false;
    std::vector<std::string_view> rest;
};

SystemOptions takeSystemOptions(std::span<const std::string_view> arguments) {
    SystemOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view a = arguments[i];
        if (a == "--") {
            options.rest.insert(options.rest.end(), arguments.begin() + static_cast<long>(i),
                                arguments.end());
            break;
        }
        if (a == "--system" || a == "--save-system") {
            if (i + 1 >= arguments.size()) {
                throw batch::UsageError(std::string(kName) + ": " + std::string(a) +
                                        " needs a file name");
            }
            std::optional<std::string>& target =
                a == "--system" ? options.system : options.saveSystem;
            if (target) {
                throw batch::UsageError(std::string(kName) + ": " + std::string(a) +
                                        " is given twice");
            }
            target = std::string(arguments[++i]);
            continue;
        }
        if (a == "--force") {
            options.force = true;
        }
        options.rest.push_back(a);
    }
    return options;
}

SystemSettings readSystemFile(const std::string& path) {
    const std::optional<std::string> text = readWholeFile(path);
    if (!text) {
        throw batch::UsageError(std::string(kName) + ": cannot read " + path);
    }
    const SystemReading reading = readSystemText(*text);
    if (!reading.settings) {
        throw batch::UsageError(std::string(kName) + ": " + path + ": " + describe(reading.error));
    }
    return *reading.settings;
}

// The dialog on the headless host from the start values (or a system file's system): each
// NAME=VALUE is typed into its field (a list's values into its elements' fields), then "Update
// Simulation" is pressed.
int run(std::span<const std::string_view> arguments, std::ostream& out,
        const batch::ColumnsSink& columns) {
    const SystemOptions options = takeSystemOptions(arguments);
    SpinSystemDialog dialog(SpinSystemStart::startValues);
    dialog.refuseUnusableRecords();
    if (options.system) {
        dialog.startFrom(readSystemFile(*options.system));
    }
    if (options.saveSystem && !options.force && std::filesystem::exists(*options.saveSystem)) {
        throw batch::UsageError(std::string(kName) + ": " + *options.saveSystem +
                                " exists (--force replaces it)");
    }
    int status = 0;
    try {
        status = batch::runSimulatorWindow<SpinSystemParameters>(
            kName, dialog, spinSystemResources(), options.rest, out, columns);
    } catch (const SpinSystemRefused& refused) {
        throw batch::UsageError(std::string(kName) + ": " + refused.what());
    }
    if (status == 0 && options.saveSystem) {
        const StoreOutcome stored = storeTextFile(
            *options.saveSystem, systemText(systemSettings(dialog.parameters())), options.force);
        if (stored.failure != StoreFailure::none) {
            throw batch::UsageError(std::string(kName) + ": cannot store " + *options.saveSystem);
        }
        out << kName << ": stored the spin system in " << *options.saveSystem << "\n";
    }
    return status;
}

void help(std::ostream& out) {
    batch::printSimulatorHelp<SpinSystemParameters>(
        out,
        "eprsim spinsystem [NAME=VALUE ...] [--exp FILE] [--out FILE] [--out-xy FILE] [--force]\n"
        "                  [--system FILE] [--save-system FILE]\n"
        "                  [--plot FILE.png] [--screenshot FILE.png] [--screen WxH] [--fields]\n"
        "  Exact spectrum of an electron spin with g, zero-field splitting and nuclei.\n"
        "  A list takes its values separated by commas: g=2.25,2.05,2.05 (or one for all).\n",
        spinSystemParameters());
    batch::printOptions(out, kSystemFileOptions);
}

}  // namespace

const batch::Program& spinSystemBatch() {
    static const batch::Program program = batch::simulatorProgram(
        kName, "exact spectrum of an electron spin with g, zero-field splitting and nuclei", run,
        help);
    return program;
}

}  // namespace epr::spinsystem
