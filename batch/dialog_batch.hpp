#pragma once

// Running a program's batch through its dialog procedure: NAME=VALUE types VALUE into the
// control whose field name is NAME, and the pictures show the program window.

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

#include "batch/batch.hpp"
#include "batch/described_batch.hpp"
#include "batch/pending_outputs.hpp"
#include "batch/terminal_progress.hpp"
#include "importers/measured_loading.hpp"
#include "platform/batch_pictures.hpp"
#include "platform/dialog_procedure.hpp"
#include "platform/host.hpp"
#include "platform/resources.hpp"
#include "platform/user_input.hpp"
#include "shell/field_axis_table.hpp"
#include "shell/flat_spectrum.hpp"

namespace epr::batch {

inline constexpr OptionHelp kPictureOptions[] = {
    {"--plot FILE.png", "draw what the main window's plot shows into a PNG file"},
    {"--screenshot FILE.png", "draw the whole program window (dialog over the plot)"},
    {"--screen WxH", "screen size in pixels for the pictures (default 1280x1024)"},
    {"--figure FILE.svg|pdf|png",
     "draw a figure of the plot's traces: field axis, y title, legend and caption"},
    {"--figure-unit G|mT", "field unit of the figure's axis (default G)"},
    {"--figure-g-scale", "add g-values for the microwave frequency along the figure's top"},
    {"--figure-size WxH", "figure size in millimetres (default 160x100)"},
    {"--figure-dpi N", "resolution of a PNG figure in dots per inch (default 300)"},
    {"--fields", "after the run, list every visible field: id, label and its text as shown"},
};

// Takes --plot, --screenshot, --screen or a figure option (--figure, --figure-unit,
// --figure-g-scale, --figure-size, --figure-dpi) with its value; false when `argument` is none
// of them.
// A picture option given twice is an error.
bool takePictureOption(ArgumentCursor& cursor, std::string_view argument,
                       platform::PictureRequest& request);

// The arguments of a program run through its dialog: assignments in their order (each checked
// by its parameter's description, so a bad value is an error before anything runs), the
// spectrum options, the pictures and the field listing.
struct DialogArguments {
    std::vector<CheckedAssignment> assignments;
    SpectrumOptions spectrum;
    platform::PictureRequest pictures;
    bool listFields = false;
};

// A program's own options: takes `argument` (and its value from the cursor) and returns true,
// or returns false when it is none of them.
using OwnOptions = std::function<bool(ArgumentCursor& cursor, std::string_view argument)>;

// Takes --fields; false when `argument` is something else.
bool takeFieldsOption(std::string_view argument, bool& listFields);

template <class Record>
DialogArguments parseDialogArguments(std::string_view program,
                                     std::span<const ParameterDescription<Record>> table,
                                     std::span<const std::string_view> arguments,
                                     const OwnOptions& own = {}) {
    DialogArguments parsed;
    ArgumentCursor cursor(program, arguments);
    while (!cursor.done()) {
        const std::string_view argument = cursor.next();
        if (const auto assignment = splitAssignment(argument)) {
            parsed.assignments.push_back(checkAssignment(program, table, *assignment));
        } else if (!takeSpectrumOption(cursor, argument, parsed.spectrum) &&
                   !takePictureOption(cursor, argument, parsed.pictures) &&
                   !takeFieldsOption(argument, parsed.listFields) &&
                   !(own && own(cursor, argument))) {
            unknownArgument(program, argument);
        }
    }
    checkGridOrientations(program, table, std::span<const CheckedAssignment>(parsed.assignments));
    return parsed;
}

// Gives every assignment to the running program in its order, as a person would.
template <class Record>
void giveAssignments(platform::DialogHost& host, platform::UserInput& input,
                     const platform::ProgramResources& resources,
                     std::span<const ParameterDescription<Record>> table, Record& record,
                     std::span<const CheckedAssignment> assignments) {
    for (const auto& assignment : assignments) {
        giveAssignment(host, input, resources, table, record, assignment);
    }
}

// The settings without a control of their own (choices without radio buttons: the menu's
// settings) moved to the front of `assignments`, each kind in the order given: a setting may
// show the fields it needs before they are typed into. Returns how many settings there are.
template <class Record>
std::size_t settingsFirst(std::span<const ParameterDescription<Record>> table,
                          std::vector<CheckedAssignment>& assignments) {
    const auto isSetting = [&](const CheckedAssignment& a) {
        const auto& parameter = *findParameter(table, a.name);
        return parameter.kind == ParameterKind::choice && !parameter.shownByComboBox() &&
               std::all_of(parameter.choices.begin(), parameter.choices.end(),
                           [](const ParameterChoice& c) { return c.controlId == 0; });
    };
    const auto rest = std::stable_partition(assignments.begin(), assignments.end(), isSetting);
    return static_cast<std::size_t>(rest - assignments.begin());
}

// One line per visible edit or combo box of the dialog, in template order: its id, its label
// and its text exactly as shown (a combo box's chosen item), both in double quotes.
void printFields(std::ostream& out, const platform::DialogHost& host,
                 const platform::ProgramResources& resources);

// The --exp file loaded as "Get Exp File" loads it, its field axis and frequency written into
// the sweep fields (then a repaint). A scenario does this before it gives the assignments, so
// that a sweep parameter given on the command line wins over the file's for the simulation.
// True when the file brought its own field axis.
template <class Record>
bool loadExperimentalWithSweep(platform::DialogHost& host,
                               std::span<const ParameterDescription<Record>> table,
                               const SpectrumOptions& options, SpectrumTrace& experimental,
                               int& pointCount) {
    if (!options.experimental) {
        return false;
    }
    const importers::MeasuredSweep sweep =
        loadExperimentalOption(options, experimental, pointCount);
    warnAboutFile(*options.experimental, importers::writeMeasuredSweep(host, table, sweep));
    host.requestRepaint();
    return sweep.axis.has_value();
}

// The same for a run whose only outputs are its pictures: they are refused when they exist and
// moved into place after the scenario.
void runThroughDialog(const platform::ProgramResources& resources,
                      platform::DialogProcedure& procedure,
                      const platform::PictureRequest& pictures, const platform::Scenario& scenario,
                      std::ostream* fields = nullptr);

// Says where the pictures were drawn.
void reportPictures(std::ostream& out, std::string_view program,
                    const platform::PictureRequest& pictures);

// Holds the text of the spectrum file `path` (the first pointCount values of `trace`) for the
// end of the run, with the line that says it was stored.
void holdSpectrum(PendingOutputs& outputs, std::string_view program,
                  const std::filesystem::path& path, const SpectrumTrace& trace, int pointCount,
                  std::string_view what = {});

// What a simulator's batch entry adds to its run: why its spectrum came out flat (empty: no
// reason known), how its dialog tells the progress bar how far a computation has come, and its
// traces beside their fields as its "Store with field axis..." writes them.
struct SimulatorHooks {
    std::function<std::string()> flatReason;
    std::function<void(Progress)> watchProgress;
    std::function<AxisTable()> axisTable;
    // Shows what the menu's settings, given first, change in the window (fields that only one
    // model reads), before the other assignments are typed.
    std::function<void(platform::DialogHost&)> showSettings;
    // The --exp file lies in the record now with the field axis it brought: the window keeps
    // that sweep for the trace, whatever the assignments then give the simulation.
    std::function<void()> measuredLoaded;
};

// Holds the --out-xy columns of `path` (shell/field_axis_table.hpp: the program's traces beside
// their axis, as "Store with field axis..." writes them) for the end of the run; an error when
// there is no trace or a value is not finite.
void holdFieldAxis(PendingOutputs& outputs, std::string_view program,
                   const std::filesystem::path& path, const AxisTable& table);

// The end of a simulator's scenario, as a user finishes it: the compute command pressed (the
// bar of `progress` cleared after it), the --out file held from `simulated` and the --out-xy
// file from the sweep, `simulated` and a loaded `experimental`, a warning when the spectrum is
// flat, and the same columns given to `columns` where there is a sink.
void computeAndStore(std::string_view program, platform::DialogHost& host,
                     platform::DialogProcedure& procedure, int computeCommand,
                     const SpectrumOptions& options, const SpectrumTrace& simulated,
                     const SweepSettings& sweep, PendingOutputs& outputs,
                     const std::function<std::string()>& flatReason, TerminalProgress& progress,
                     const std::function<AxisTable()>& axisTable, const ColumnsSink& columns = {});

// One warning line on stderr: "eprsim: PROGRAM: warning: TEXT".
void warn(std::string_view program, std::string_view text);

// The warning for a flat simulated spectrum, with its reason when there is one.
void warnFlatSpectrum(std::string_view program, std::string_view reason);

// Starts the program with `procedure` and runs `scenario` on it: on the headless host, or,
// when pictures are asked for, on the program window offscreen, drawing them into hidden files
// that `outputs` moves into place with the rest. A picture that cannot be drawn or written is an
// error. With `fields`, the fields are listed there after the scenario. Nothing is written here:
// the caller commits `outputs` once the run has succeeded.
void runThroughDialog(const platform::ProgramResources& resources,
                      platform::DialogProcedure& procedure,
                      const platform::PictureRequest& pictures, const platform::Scenario& scenario,
                      std::ostream* fields, PendingOutputs& outputs);

// A simulator run through its dialog: the --exp file loaded with its sweep, the assignments
// given in order, then the compute command pressed and the --out and --out-xy files stored;
// pictures and the field listing as asked; the columns given to `columns` where there is a sink.
// `record` is the dialog's own record. Every output is checked before the program starts and
// written only when the whole run has succeeded.
template <class Record>
int runSimulatorThroughDialog(std::string_view program,
                              std::span<const ParameterDescription<Record>> table,
                              const platform::ProgramResources& resources,
                              platform::DialogProcedure& dialog, Record& record, int computeCommand,
                              SpectrumTrace& experimental, const SpectrumTrace& simulated,
                              std::span<const std::string_view> arguments, std::ostream& out,
                              const SimulatorHooks& hooks, const ColumnsSink& columns = {}) {
    const DialogArguments parsed = parseDialogArguments(program, table, arguments);
    PendingOutputs outputs(program, parsed.spectrum.force);
    outputs.input("--exp", parsed.spectrum.experimental);
    outputs.name("--out", parsed.spectrum.output);
    outputs.name("--out-xy", parsed.spectrum.outputXy);
    TerminalProgress progress(program);
    if (hooks.watchProgress) {
        hooks.watchProgress(progress.watcher());
    }
    runThroughDialog(
        resources, dialog, parsed.pictures,
        [&](platform::DialogHost& host, platform::UserInput& input) {
            if (loadExperimentalWithSweep(host, table, parsed.spectrum, experimental,
                                          record.sweep.pointCount) &&
                hooks.measuredLoaded) {
                hooks.measuredLoaded();
            }
            if (hooks.showSettings) {
                std::vector<CheckedAssignment> ordered = parsed.assignments;
                const std::size_t settings = settingsFirst(table, ordered);
                const std::span<const CheckedAssignment> all(ordered);
                giveAssignments(host, input, resources, table, record, all.first(settings));
                hooks.showSettings(host);
                giveAssignments(host, input, resources, table, record, all.subspan(settings));
            } else {
                giveAssignments(host, input, resources, table, record,
                                std::span<const CheckedAssignment>(parsed.assignments));
            }
            computeAndStore(program, host, dialog, computeCommand, parsed.spectrum, simulated,
                            record.sweep, outputs, hooks.flatReason, progress, hooks.axisTable,
                            columns);
        },
        parsed.listFields ? &out : nullptr, outputs);
    outputs.commit(out);
    return 0;
}

// The help of a simulator run through its dialog: `about` (the usage and description lines),
// every parameter with its start value, then the options.
template <class Record>
void printSimulatorHelp(std::ostream& out, std::string_view about,
                        std::span<const ParameterDescription<Record>> table) {
    out << about << "\nParameters (default, unit):\n";
    printParameterHelp(out, table);
    out << "\nOptions:\n";
    printOptions(out, kSimulatorOptions);
    printOptions(out, kPictureOptions);
}

}  // namespace epr::batch
