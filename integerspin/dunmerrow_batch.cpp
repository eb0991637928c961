#include "integerspin/dunmerrow_batch.hpp"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "batch/dialog_batch.hpp"
#include "integerspin/dunmerrow_dialog.hpp"
#include "integerspin/dunmerrow_parameters.hpp"
#include "integerspin/dunmerrow_resources.hpp"
#include "shell/frame.hpp"

namespace epr::integerspin {

namespace {

using Record = DoubletParameters;
constexpr std::string_view kName = "dunmerrow";

constexpr batch::OptionHelp kOptions[] = {
    {"--exp FILE", "load the parallel-mode measured spectrum (sets the point count)"},
    {"--exp-normal FILE", "load the normal-mode measured spectrum (sets the point count)"},
    {"", "either: one value per line, BES3T, ESP or a field/intensity table; the"},
    {"", "file's axis and frequency set fieldMin, fieldMax and frequency (the last"},
    {"", "file's win over earlier ones, NAME=VALUE given for them over both)"},
    {"--out FILE", "store the parallel-mode simulated spectrum"},
    {"--out-normal FILE", "store the normal-mode simulated spectrum"},
    {"--out-xy FILE", "store field (gauss), both simulated and the measured values in columns"},
    {"--force", "replace existing output files"},
};

// One experimental file to load through its "Get Exp File" button; the files are read in the
// order given, and each sets the point count of all four traces.
struct Loading {
    std::string_view path;
    bool normalMode = false;
};

struct Arguments {
    std::vector<batch::CheckedAssignment> assignments;
    std::vector<Loading> loadings;
    std::optional<std::string_view> parallelOutput;
    std::optional<std::string_view> normalOutput;
    std::optional<std::string_view> columnsOutput;
    bool force = false;
    platform::PictureRequest pictures;
    bool listFields = false;
};

Arguments parseArguments(std::span<const std::string_view> arguments) {
    Arguments parsed;
    batch::ArgumentCursor cursor(kName, arguments);
    while (!cursor.done()) {
        const std::string_view argument = cursor.next();
        if (const auto assignment = batch::splitAssignment(argument)) {
            parsed.assignments.push_back(
                batch::checkAssignment<Record>(kName, dunmerrowParameters(), *assignment));
        } else if (argument == "--exp" || argument == "--exp-normal") {
            parsed.loadings.push_back({cursor.valueOf(argument), argument == "--exp-normal"});
        } else if (argument == "--out") {
            batch::takeOutputOption(cursor, argument, parsed.parallelOutput);
        } else if (argument == "--out-normal") {
            batch::takeOutputOption(cursor, argument, parsed.normalOutput);
        } else if (argument == "--out-xy") {
            batch::takeOutputOption(cursor, argument, parsed.columnsOutput);
        } else if (argument == "--force") {
            parsed.force = true;
        } else if (!batch::takePictureOption(cursor, argument, parsed.pictures) &&
                   !batch::takeFieldsOption(argument, parsed.listFields)) {
            batch::unknownArgument(kName, argument);
        }
    }
    return parsed;
}

// The number of values each file gives, read before the program starts, so that a refused file
// is a message naming it and its reason (in the window it is only the tone).
std::vector<int> checkLoadings(std::span<const Loading> loadings) {
    std::vector<int> counts;
    const auto scratch = std::make_unique<SpectrumTrace>();
    for (const auto& loading : loadings) {
        int count = 0;
        batch::loadExperimental(loading.path, *scratch, count);
        counts.push_back(count);
    }
    return counts;
}

// The stores take the dialog's traces straight from its record rather than through the "Store
// Sim File" buttons: the save dialog never replaces a file (--force must) and adds the default
// extension to a name without one (the batch writes the name as given). The text is the same
// as the buttons write.
// The batch is the dialog driven without a window: each measured file is chosen through its "Get
// Exp File" button in the order given, each NAME=VALUE is typed into its field, then "Update
// simulation" is pressed and the spectra are stored.
int run(std::span<const std::string_view> arguments, std::ostream& out,
        const batch::ColumnsSink& columns) {
    const Arguments parsed = parseArguments(arguments);
    batch::PendingOutputs outputs(kName, parsed.force);
    for (const Loading& loading : parsed.loadings) {
        outputs.input(loading.normalMode ? "--exp-normal" : "--exp",
                      std::filesystem::path(loading.path));
    }
    outputs.name("--out", parsed.parallelOutput);
    outputs.name("--out-normal", parsed.normalOutput);
    outputs.name("--out-xy", parsed.columnsOutput);
    const std::vector<int> counts = checkLoadings(parsed.loadings);

    DunmerrowDialog dialog;
    Record& record = dialog.parameters();
    batch::TerminalProgress progress(kName);
    dialog.watchProgress(progress.watcher());
    const auto& resources = dunmerrowResources();
    batch::runThroughDialog(
        resources, dialog, parsed.pictures,
        [&](platform::DialogHost& host, platform::UserInput& input) {
            // The files first: each writes its sweep into the fields, and a sweep parameter given
            // as NAME=VALUE then wins over them.
            for (std::size_t k = 0; k < parsed.loadings.size(); ++k) {
                const Loading& loading = parsed.loadings[k];
                input.queueFileAnswer(std::string(loading.path));
                input.click(loading.normalMode ? kGetNormalExpFile : kGetParallelExpFile);
                if (record.sweep.pointCount != counts[k]) {
                    throw batch::UsageError("cannot load " + std::string(loading.path) +
                                            ": the file changed while it was read");
                }
            }
            batch::giveAssignments<Record>(host, input, resources, dunmerrowParameters(), record,
                                           parsed.assignments);
            input.click(kComputeCommand);
            progress.finish();
            const int count = record.sweep.pointCount;
            if (record.parallelTrace.amplitude == 0.0f) {
                batch::warnFlatSpectrum(kName, dunmerrowFlatReason(record));
            }
            if (parsed.parallelOutput) {
                batch::holdSpectrum(outputs, kName, *parsed.parallelOutput, record.parallelTrace,
                                    count, "parallel-mode spectrum");
            }
            if (parsed.normalOutput) {
                batch::holdSpectrum(outputs, kName, *parsed.normalOutput, record.normalTrace, count,
                                    "normal-mode spectrum");
            }
            if (parsed.columnsOutput) {
                batch::holdFieldAxis(outputs, kName, *parsed.columnsOutput, dialog.axisTable());
            }
            if (columns) {
                columns(dialog.axisTable());
            }
        },
        parsed.listFields ? &out : nullptr, outputs);
    outputs.commit(out);
    return 0;
}

void help(std::ostream& out) {
    out << "eprsim dunmerrow [NAME=VALUE ...] [--exp FILE] [--exp-normal FILE] [--out FILE]\n"
           "                 [--out-normal FILE] [--out-xy FILE] [--force] [--plot FILE.png]\n"
           "                 [--screenshot FILE.png] [--screen WxH] [--fields]\n"
           "  Parallel-mode and normal-mode powder spectra of one non-Kramers doublet with a\n"
           "  distributed zero-field splitting; both are scaled by the parallel-mode\n"
           "  peak-to-peak.\n"
           "  intensityLaw=textbook integrates u^2 Delta P(Delta) over every orientation,\n"
           "  the law of a non-Kramers doublet (u = cos(theta), P the distribution of the\n"
           "  splitting Delta that brings the doublet into resonance); the program's own\n"
           "  law, the default, integrates u Delta^2 P(Delta) and leaves out the\n"
           "  orientations that resonate above twice fieldMax without splitting.\n\n"
           "Parameters (default, unit):\n";
    batch::printParameterHelp<Record>(out, dunmerrowParameters());
    out << "\nOptions:\n";
    batch::printOptions(out, kOptions);
    batch::printOptions(out, batch::kPictureOptions);
}

}  // namespace

const batch::Program& dunmerrowBatch() {
    static const batch::Program program = batch::simulatorProgram(
        kName, "parallel- and normal-mode spectra of a non-Kramers doublet", run, help);
    return program;
}

}  // namespace epr::integerspin
