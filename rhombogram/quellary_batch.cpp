#include "rhombogram/quellary_batch.hpp"

#include <iomanip>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/dialog_batch.hpp"
#include "rhombogram/quellary_dialog.hpp"
#include "rhombogram/quellary_parameters.hpp"
#include "rhombogram/quellary_resources.hpp"
#include "shell/display_text.hpp"

namespace epr::rhombogram {

namespace {

using Record = QuellaryState;

constexpr std::string_view kName = "quellary";

constexpr batch::OptionHelp kOwnOptions[] = {
    {"--distributed", "press \"Distributed Spectrum\" instead of \"Update Spectrum\""},
    {"--gvalues FILE", "store the effective g-values: five lines of gz gy gx (--force replaces)"},
};

// Quellary's own options beside the shared ones.
struct QuellaryOptions {
    bool distributed = false;
    std::optional<std::string_view> gValueFile;
};

// Five lines "gz gy gx", 999 in the rows the spin lacks.
std::string gValueText(const DoubletGValues& table) {
    std::ostringstream text;
    text << std::setprecision(10);
    for (const auto& row : table.rows) {
        text << row[kColumnZ] << ' ' << row[kColumnY] << ' ' << row[kColumnX] << '\n';
    }
    return text.str();
}

// The value a parameter will hold after the assignments: the last one given, else the measured
// file's, else its start.
double finalValue(std::span<const batch::CheckedAssignment> assignments, std::string_view name,
                  std::optional<double> fromFile) {
    double value = fromFile.value_or(requireParameter<Record>(quellaryParameters(), name).start);
    for (const auto& assignment : assignments) {
        if (assignment.name == name) {
            value = assignment.value;
        }
    }
    return value;
}

// What the dialog cannot take as typed: an integer field given a text other than digits (it
// reads "1e2" or "51.0" as 0), and a sweep that does not rise.
void refuseWhatTheDialogWouldNotTake(std::span<const batch::CheckedAssignment> assignments,
                                     const importers::MeasuredSweep& fileSweep) {
    const importers::SweepFieldValues fromFile = importers::sweepFieldValues(fileSweep);
    for (const auto& assignment : assignments) {
        const auto* parameter = findParameter<Record>(quellaryParameters(), assignment.name);
        if (readsIntegerText(*parameter) && !readIntegerText(assignment.text)) {
            batch::refusedValue(assignment.name, assignment.text, parameter->allowed);
        }
    }
    if (!isIncreasingSweep(
            static_cast<float>(finalValue(assignments, "fieldMin", fromFile.fieldMin)),
            static_cast<float>(finalValue(assignments, "fieldMax", fromFile.fieldMax)))) {
        throw batch::UsageError("quellary: fieldMax must lie above fieldMin");
    }
}

// The batch is the dialog driven without a window: the radio buttons clicked, the up-down
// stepped, every other NAME=VALUE typed into its field (E/D set on the record), then "Update
// Spectrum" or "Distributed Spectrum" pressed.
int run(std::span<const std::string_view> arguments, std::ostream& out,
        const batch::ColumnsSink& columns) {
    QuellaryDialog dialog;
    Record& record = dialog.parameters();
    QuellaryOptions own;
    const batch::DialogArguments parsed = batch::parseDialogArguments<Record>(
        kName, quellaryParameters(), arguments,
        [&own](batch::ArgumentCursor& cursor, std::string_view argument) {
            if (argument == "--distributed") {
                own.distributed = true;
                return true;
            }
            if (argument == "--gvalues") {
                batch::takeOutputOption(cursor, argument, own.gValueFile);
                return true;
            }
            return false;
        });
    const std::span<const batch::CheckedAssignment> assignments(parsed.assignments);
    // The measured file is read once before the program starts, so that a refused file is a
    // message with its reason and its sweep takes part in the check of the sweep.
    importers::MeasuredSweep fileSweep;
    if (parsed.spectrum.experimental) {
        const auto scratch = std::make_unique<SpectrumTrace>();
        int count = 0;
        fileSweep = batch::loadExperimental(*parsed.spectrum.experimental, *scratch, count, false);
    }
    refuseWhatTheDialogWouldNotTake(assignments, fileSweep);
    batch::PendingOutputs outputs(kName, parsed.spectrum.force);
    outputs.input("--exp", parsed.spectrum.experimental);
    outputs.name("--out", parsed.spectrum.output);
    outputs.name("--out-xy", parsed.spectrum.outputXy);
    outputs.name("--gvalues", own.gValueFile);
    batch::TerminalProgress progress(kName);
    dialog.watchProgress(progress.watcher());
    const auto& resources = quellaryResources();
    // "Update Spectrum" is pressed only for an output that shows the sum spectrum: the g-value
    // table alone is there once the assignments are given.
    const bool sumSpectrumWanted = parsed.spectrum.output || parsed.spectrum.outputXy ||
                                   parsed.pictures.any() || parsed.listFields || columns;
    batch::runThroughDialog(
        resources, dialog, parsed.pictures,
        [&](platform::DialogHost& host, platform::UserInput& input) {
            // The file's sweep first, so that a sweep parameter given as NAME=VALUE wins.
            batch::loadExperimentalWithSweep<Record>(host, quellaryParameters(), parsed.spectrum,
                                                     record.experimentalTrace,
                                                     record.sweep.pointCount);
            // The model first, wherever it was given: it shows the fields only it reads.
            std::vector<batch::CheckedAssignment> ordered(assignments.begin(), assignments.end());
            const std::size_t settings =
                batch::settingsFirst<Record>(quellaryParameters(), ordered);
            const std::span<const batch::CheckedAssignment> all(ordered);
            batch::giveAssignments<Record>(host, input, resources, quellaryParameters(), record,
                                           all.first(settings));
            dialog.showSettings(host);
            batch::giveAssignments<Record>(host, input, resources, quellaryParameters(), record,
                                           all.subspan(settings));
            // E/D given on the record and a typed frequency reach the table as a change of
            // E/D would bring them.
            dialog.showRhombicityAndGValues(host);
            if (own.distributed || sumSpectrumWanted) {
                input.click(own.distributed ? kDistributedSpectrum : kUpdateSpectrum);
                progress.finish();
                if (own.distributed) {
                    out << "quellary: distributed spectrum of " << record.distributionSteps
                        << " steps, amplitude " << record.amplitude << "\n";
                }
                if (record.simulatedTrace.amplitude == 0.0f) {
                    batch::warnFlatSpectrum(kName, quellaryFlatReason(record));
                }
            }
            // Always the whole trace: an experimental file does not shorten it.
            if (parsed.spectrum.output) {
                batch::holdSpectrum(outputs, kName, *parsed.spectrum.output, record.simulatedTrace,
                                    kQuellaryPoints);
            }
            if (parsed.spectrum.outputXy) {
                batch::holdFieldAxis(outputs, kName, *parsed.spectrum.outputXy, dialog.axisTable());
            }
            if (columns) {
                columns(dialog.axisTable());
            }
            if (own.gValueFile) {
                outputs.hold(
                    *own.gValueFile, gValueText(record.doubletGValues),
                    "quellary: stored the effective g-values in " + std::string(*own.gValueFile));
            }
        },
        parsed.listFields ? &out : nullptr, outputs);
    outputs.commit(out);
    return 0;
}

void help(std::ostream& out) {
    out << "eprsim quellary [NAME=VALUE ...] [--distributed] [--exp FILE] [--out FILE]\n"
           "                [--gvalues FILE] [--force] [--plot FILE.png] [--screenshot FILE.png]\n"
           "                [--screen WxH] [--fields]\n"
           "  Effective g-values and powder spectra of the Kramers doublets of S = 3/2 ... 9/2,\n"
           "  for one rhombicity E/D (sum spectrum) or a Gaussian distribution of it.\n"
           "  Spectra are computed and stored on 1024 points, whatever an --exp file holds.\n"
           "  model=exact (anywhere among the assignments) diagonalises the spin Hamiltonian\n"
           "  with dValue (cm-1) at every field instead and weighs every transition by its\n"
           "  Boltzmann populations at the temperature (K); the g-value rows then come from\n"
           "  the exact levels with that D.\n"
           "  powder=converged (Options > Converged powder average in the window) averages\n"
           "  each doublet of the effective model by a Gauss-Legendre x midpoint quadrature\n"
           "  sized by how far its line moves inside the sweep, instead of the stepZ rings:\n"
           "  the spectrum of the true orientation average, whatever stepZ (stepZ x stepXY\n"
           "  only sets the size of the sum); slower, but within 0.1 % of the peak-to-peak\n"
           "  of a four times finer rule for a distribution of 51 steps. The distribution's\n"
           "  steps run on all processors, with the same result on any number.\n\n"
           "Parameters (default, unit):\n";
    batch::printParameterHelp<Record>(out, quellaryParameters());
    out << "\nOptions:\n";
    batch::printOptions(out, kOwnOptions);
    batch::printOptions(out, batch::kSimulatorOptions);
    batch::printOptions(out, batch::kPictureOptions);
}

}  // namespace

const batch::Program& quellaryBatch() {
    static const batch::Program program = batch::simulatorProgram(
        kName, "effective g-values, sum and distributed-rhombicity spectra of S = 3/2 ... 9/2", run,
        help);
    return program;
}

}  // namespace epr::rhombogram
