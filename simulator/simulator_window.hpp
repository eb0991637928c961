#pragma once

// One window for the simulators: a program gives its description (its descriptions, its traces, its
// commands, its caption and, where it has them, its scaling bars) and its computation; the
// window owns everything a simulator's window shares: the plot frame, the file dialogs, the
// start values and File > New, "Get Exp File" and "Store Sim File", the compute command and the
// converged-average entry, the scaling bars, the flat-spectrum warning, and the plot with its
// labels, read-out, figure and field-axis table, all drawn from one scene. A program adds its
// own commands through a few hooks.

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "importers/measured_loading.hpp"
#include "platform/dialog_procedure.hpp"
#include "platform/file_dialog.hpp"
#include "platform/frame_rules.hpp"
#include "shell/described_fields.hpp"
#include "shell/described_session.hpp"
#include "shell/described_state.hpp"
#include "shell/field_axis.hpp"
#include "shell/field_axis_table.hpp"
#include "shell/figure.hpp"
#include "shell/figure_export.hpp"
#include "shell/file_commands.hpp"
#include "shell/file_store.hpp"
#include "shell/frame.hpp"
#include "shell/model_menu.hpp"
#include "shell/parameter_description.hpp"
#include "shell/plot.hpp"
#include "shell/plot_menu_commands.hpp"
#include "shell/plot_scaling.hpp"
#include "shell/plot_scaling_bars.hpp"
#include "shell/powder_menu.hpp"
#include "shell/progress.hpp"
#include "shell/reason_text.hpp"
#include "shell/session_file.hpp"
#include "shell/session_menu.hpp"
#include "shell/simulator_scene.hpp"
#include "shell/spectrum_trace.hpp"
#include "shell/status_line.hpp"
#include "shell/trace_placement.hpp"
#include "shell/undo_history.hpp"

namespace epr {

template <class Record>
struct SimulatedTraceDescription {
    SpectrumTrace Record::*trace = nullptr;
    platform::Colour colour = kSimulatedColour;
    platform::PenStyle style = platform::PenStyle::solid;
    std::string_view readout = "sim";
    std::string_view column = "simulated";
    std::string_view legend = "simulated";
    int storeCommand = 0;  // its "Store Sim File" button; 0: none
};

template <class Record>
struct MeasuredTraceDescription {
    SpectrumTrace Record::*trace = nullptr;
    platform::Colour colour = kExperimentalColour;
    platform::PenStyle style = platform::PenStyle::solid;
    std::string_view readout = "exp";
    std::string_view column = "measured";
    std::string_view legend = "measured";
    int loadCommand = 0;  // its "Get Exp File" button
};

// The blow-up and offset track bars with their fields, and the display reset.
template <class Record>
struct ScalingDescription {
    PlotScalingControls controls;
    float Record::*blowup = nullptr;
    float Record::*offset = nullptr;
    int resetCommand = 0;
};

template <class Record>
struct SimulatorDescription {
    std::string_view title;  // the figure's program name
    const ParameterTable<Record>& (*parameters)() = nullptr;
    // Where the kernel puts the physics of the simulated points on the sweep.
    TracePlacement (*placement)(const Record&) = nullptr;
    std::vector<SimulatedTraceDescription<Record>> simulated;
    std::vector<MeasuredTraceDescription<Record>> measured;
    int computeCommand = 1;
    bool powderMenu = false;  // the "Converged powder average" entry
    bool modelMenu = false;   // the "Exact (matrix) model" entry
    // The menu's settings (model, powder average) are given before the other assignments in the
    // batch, so that a setting may show the fields it needs before they are typed into.
    bool settingsFirst = false;
    std::vector<CaptionItem> caption;
    std::optional<ScalingDescription<Record>> scaling;
    // Why the simulated spectrum is flat (empty: no reason known), for the status line.
    std::string (*flatReason)(const Record&) = nullptr;
    float zeroFraction = kAxisFraction;  // where the plot's zero line lies
    // Each measured file's trace ends where the file ended, also when another file set a
    // larger point count.
    bool measuredKeepsItsLength = false;
    bool measuredFirstInFigure = false;
};

// The sweeps the traces were computed and read on, where the window knows them: a trace whose
// sweep is not known lies on the record's sweep.
struct TraceSweeps {
    std::optional<SweepSettings> simulated;
    std::span<const std::optional<SweepSettings>> measured;
};

// What a simulator's plot shows for its record: the simulated traces over the points the kernel
// spreads the sweep over, then each measured trace that is loaded (over its own file's values
// where the description keeps them, `measuredLengths` in the order of the description's measured
// traces). The plot is laid out for the sweep of the trace it scales to: the simulation's once one
// is shown, else the first measured trace's, else the record's; a measured trace read on another
// sweep keeps its own fields.
template <class Record>
SimulatorScene simulatorScene(const SimulatorDescription<Record>& description, const Record& p,
                              std::span<const int> measuredLengths = {},
                              const TraceSweeps& sweeps = {}) {
    const TracePlacement placement = description.placement(p);
    const bool shown =
        !description.simulated.empty() && (p.*description.simulated.front().trace).amplitude > 0.0f;
    const auto measuredSweep = [&](std::size_t k) -> std::optional<SweepSettings> {
        return k < sweeps.measured.size() ? sweeps.measured[k] : std::nullopt;
    };
    SweepSettings reference = p.sweep;
    if (shown && sweeps.simulated) {
        reference = *sweeps.simulated;
    } else if (!shown && !description.measured.empty() &&
               (p.*description.measured.front().trace).amplitude > 0.0f && measuredSweep(0)) {
        reference = *measuredSweep(0);
    }
    const int n = placementPoints(reference, placement);
    SimulatorScene scene;
    scene.grid = sweepAxis(reference, n);
    scene.simulationShift = placementShift(placement);
    scene.simulationShown = shown;
    scene.frequency = reference.frequency;
    if (description.scaling) {
        scene.scaling = PlotScaling{p.*description.scaling->blowup, p.*description.scaling->offset};
    }
    scene.measuredFirstInFigure = description.measuredFirstInFigure;
    for (const SimulatedTraceDescription<Record>& s : description.simulated) {
        scene.traces.push_back({s.readout, s.column, s.legend, FigureTraceKind::simulated, s.colour,
                                s.style, (p.*s.trace).first(n), scene.simulationShift});
    }
    for (std::size_t k = 0; k < description.measured.size(); ++k) {
        const MeasuredTraceDescription<Record>& m = description.measured[k];
        const SpectrumTrace& trace = p.*m.trace;
        const SweepSettings own = measuredSweep(k).value_or(reference);
        const int points = placementPoints(own, placement);
        const int length = description.measuredKeepsItsLength && k < measuredLengths.size()
                               ? std::min(points, measuredLengths[k])
                               : points;
        SceneTrace shownTrace{
            m.readout,
            m.column,
            m.legend,
            FigureTraceKind::measured,
            m.colour,
            m.style,
            trace.amplitude > 0.0f ? trace.first(length) : std::span<const float>{},
            0};
        const bool sameSweep =
            own.fieldMin == reference.fieldMin && own.fieldMax == reference.fieldMax && points == n;
        if (!sameSweep) {
            shownTrace.axis = sweepAxis(own, points);
        }
        scene.traces.push_back(shownTrace);
    }
    return scene;
}

// The figure's caption from the description's key parameters.
template <class Record>
std::string simulatorCaption(const SimulatorDescription<Record>& description, const Record& p) {
    return parameterCaption<Record>(description.parameters(), p,
                                    std::span<const CaptionItem>(description.caption));
}

template <class Record>
class SimulatorWindow : public platform::DialogProcedure {
  public:
    // What a step keeps: the record, the controls as shown, and the window's notes of the
    // measured files.
    struct WindowState {
        std::shared_ptr<const Record> record;
        std::vector<ControlValue> controls;
        std::vector<double> values;
        std::array<int, 2> scalingBars{};
        std::array<int, 4> measuredLengths{};
        std::array<std::optional<SweepSettings>, 4> measuredSweeps;
        std::array<std::string, 4> measuredFiles;
    };

    explicit SimulatorWindow(const SimulatorDescription<Record>& description)
        : description_(description), record_(std::make_unique<Record>()) {}

    void init(platform::DialogHost& host) override {
        ++busy_;  // the start values are no step
        plotFrame_ = plotFrameFor(host, description_.zeroFraction);
        fileDialogs_ = initFileDialogs();
        if (description_.scaling) {
            const PlotScalingControls& bars = description_.scaling->controls;
            host.setTrackBarRange(bars.blowupBar, kScalingBarLow, kScalingBarHigh);
            host.setTrackBarRange(bars.offsetBar, kScalingBarLow, kScalingBarHigh);
        }
        initControls(host);
        record_->sweep.pointCount = kTraceCapacity;
        measuredLengths_.fill(0);
        writeStartFields(host);
        --busy_;
        history_.clear();
        current_ = capture(host);
        showUndoEntries(host, history_);
    }

    // Every command but Undo and Redo that changes what the window holds (a committed edit, a
    // loaded file, File > New, a menu setting) is one step, however many fields it writes.
    bool command(platform::DialogHost& host, int id, platform::Notification notification) override {
        if (id == kUndoCommand || id == kRedoCommand) {
            takeStepBack(host, id == kUndoCommand);
            return false;
        }
        ++busy_;
        const bool handled = windowCommand(host, id, notification);
        --busy_;
        noteStep(host, stepName(id));
        return handled;
    }

    void beginStep(platform::DialogHost&, std::string_view name) override {
        if (steps_++ == 0) {
            stepName_ = std::string(name);
        }
    }
    void endStep(platform::DialogHost& host) override {
        if (steps_ > 0 && --steps_ == 0) {
            noteStep(host, stepName_);
        }
    }

    // What Edit > Undo and Redo would take back and give again.
    const UndoHistory<WindowState>& history() const { return history_; }

  private:
    bool windowCommand(platform::DialogHost& host, int id, platform::Notification notification) {
        Record& p = *record_;
        if (handlePlotMenuCommand(host, id, *this, fieldLabels_, figureExport_, fileDialogs_,
                                  [this] { return axisTable(); })) {
            return false;
        }
        if (id == kNewCommand) {
            writeStartFields(host);
            return false;
        }
        if (id == kCopyCommand) {
            copyPlotAndTraces(host);
            return false;
        }
        if (id == kSaveSessionCommand) {
            saveSession(host);
            return false;
        }
        if (id == kOpenSessionCommand) {
            if (const auto chosen =
                    host.chooseFile(platform::FileDialogKind::open, sessionDialogs_)) {
                openSession(host, *chosen);
            } else {
                errorBeep(host, kNothingLoaded);
            }
            return false;
        }
        for (std::size_t k = 0; k < description_.measured.size(); ++k) {
            if (id == description_.measured[k].loadCommand) {
                loadMeasured(host, k);
            }
        }
        for (const SimulatedTraceDescription<Record>& simulated : description_.simulated) {
            if (id == simulated.storeCommand) {
                storeSimulatedSpectrum(host, fileDialogs_, p.*simulated.trace, p.sweep.pointCount);
            }
        }
        if (const std::optional<bool> handled = programCommand(host, id)) {
            return *handled;
        }
        FieldRead read = FieldRead::none;
        if (const auto* parameter = parameterWithControl<Record>(description_.parameters(), id)) {
            read = readDescribedControl(host, *parameter, p, id);
            if (const std::optional<bool> handled =
                    afterFieldRead(host, *parameter, read, notification)) {
                return *handled;
            }
        }
        afterEveryCommand(host);
        if (read != FieldRead::none) {
            return false;
        }
        if (id == description_.computeCommand) {
            simulate(host);
            return true;
        }
        if (description_.powderMenu && id == kConvergedPowderCommand) {
            readPowderAverage<Record>(host, description_.parameters(), p);
            if (computed_) {
                simulate(host);
            }
            return computed_;
        }
        if (description_.modelMenu && id == kExactModelCommand) {
            readModel<Record>(host, description_.parameters(), p);
            showSettings(host);
            if (computed_) {
                simulate(host);
            }
            return computed_;
        }
        if (description_.scaling && id == description_.scaling->resetCommand) {
            resetPlotScaling(host, description_.scaling->controls, p.*description_.scaling->blowup,
                             p.*description_.scaling->offset);
            return true;
        }
        return false;
    }

  public:
    bool scroll(platform::DialogHost& host, int) override {
        if (!description_.scaling) {
            return false;
        }
        Record& p = *record_;
        ++busy_;
        followPlotScalingBars(host, description_.scaling->controls, p.*description_.scaling->blowup,
                              p.*description_.scaling->offset);
        --busy_;
        // A bar dragged along is one step, however many positions it passes.
        noteStep(host, "Blow-up and offset",
                 history_.undoName() == "Blow-up and offset" && lastStepScrolled_);
        lastStepScrolled_ = true;
        return true;
    }

    // A file named on the command line is loaded through the first load button, as a person
    // would load it.
    int openFileCommand() const override {
        return description_.measured.empty() ? 0 : description_.measured.front().loadCommand;
    }

    void paint(platform::DialogHost&, platform::Canvas& canvas) override {
        paintScene(canvas, plotFrame_, fieldLabels_, scene());
    }
    // The figure of what the plot shows ("Export Figure..." and --figure).
    bool drawFigure(platform::Canvas& canvas, const platform::FigureOptions& options) override {
        epr::drawFigure(canvas, figureContent(), options);
        return true;
    }
    FigureContent figureContent() const {
        return sceneFigure(std::string(description_.title), caption(), scene());
    }
    // The status line reads the field, g and the traces under the mouse.
    void mouseOverPlot(platform::DialogHost& host,
                       std::optional<platform::PlotPoint> point) override {
        showSceneReadout(host, plotFrame_, scene(), point);
    }
    // The plot's traces with their field axis, as "Store with field axis..." writes them.
    AxisTable axisTable() const { return sceneAxisTable(scene()); }

    // What the plot shows now.
    SimulatorScene scene() const {
        return simulatorScene(description_, *record_, measuredLengths_,
                              TraceSweeps{computedSweep_, measuredSweeps_});
    }
    // A measured trace with its own field axis was loaded into the record from outside the
    // window (the batch's --exp): it keeps the record's sweep as it is now.
    void measuredLoaded(std::size_t k, std::string file = {}) {
        measuredSweeps_[k] = record_->sweep;
        measuredFiles_[k] = std::move(file);
    }

    // The program list's name of the program ("pellion"), as its sessions name it.
    // The batch's name of the program: its title in lower case without blanks ("Spin System"
    // is spinsystem).
    std::string programName() const {
        std::string name;
        for (const char c : description_.title) {
            if (c != ' ') {
                name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
        }
        return name;
    }
    // The session of what the window holds, for a session file at `path`: every described
    // parameter as shown, each loaded measured file relative to the session's folder with its
    // checksum, and whether a simulation is shown.
    Session session(const platform::DialogHost& host, const std::filesystem::path& path) const {
        Session kept;
        kept.program = programName();
        addSessionValues<Record>(kept, host, description_.parameters(), *record_);
        for (std::size_t k = 0; k < description_.measured.size(); ++k) {
            if ((*record_.*description_.measured[k].trace).amplitude > 0.0f &&
                !measuredFiles_[k].empty()) {
                const std::string tag = "file." + measuredTag(k);
                kept.add(tag, sessionPathOf(measuredFiles_[k], path));
                if (auto checksum = fileChecksum(measuredFiles_[k])) {
                    kept.add(tag + ".checksum", std::move(*checksum));
                }
            }
        }
        if (computed_ && !description_.simulated.empty() &&
            (*record_.*description_.simulated.front().trace).amplitude > 0.0f) {
            kept.add("shown", "simulation");
        }
        return kept;
    }
    // Opens the session file at `path` as one step: its measured files loaded (a missing or
    // changed one warned about), then its values given through the controls, then computed
    // when it showed a simulation. A session of another program, of a newer version, or no
    // session at all is refused with its reason and changes nothing.
    void openSession(platform::DialogHost& host, const std::filesystem::path& path) {
        const SessionReading reading = readSessionFile(path, programName());
        if (!reading.session) {
            errorBeep(host, "cannot open " + path.filename().string() + ": " + reading.refusal);
            return;
        }
        const Session& opened = *reading.session;
        beginStep(host, "Open session");
        std::vector<std::string> warnings;
        for (std::size_t k = 0; k < description_.measured.size(); ++k) {
            const std::string tag = "file." + measuredTag(k);
            const auto kept = opened.value(tag);
            if (!kept) {
                continue;
            }
            const std::filesystem::path file = resolvedSessionPath(*kept, path);
            const auto warning = sessionFileWarning(file, opened.value(tag + ".checksum"));
            if (warning) {
                warnings.push_back(*warning);
            }
            if (std::filesystem::is_regular_file(file)) {
                if (auto refusal = loadMeasuredFile(host, k, file)) {
                    warnings.push_back(std::move(*refusal));
                }
            }
        }
        for (const SessionEntry& entry : opened.entries) {
            if (entry.name.starts_with("file.") || entry.name == "shown") {
                continue;
            }
            const auto* parameter = findParameter<Record>(description_.parameters(), entry.name);
            if (parameter == nullptr) {
                warnings.push_back("no parameter " + entry.name + ": left out");
                continue;
            }
            if (std::string refusal = giveSessionValue(host, *parameter, *record_, entry.value);
                !refusal.empty()) {
                warnings.push_back(std::move(refusal));
            }
        }
        showSettings(host);
        if (opened.value("shown") == "simulation") {
            simulate(host);
        } else {
            host.requestRepaint();
        }
        endStep(host);
        if (warnings.empty()) {
            host.setStatusText("Session " + path.filename().string() + " opened");
        } else {
            std::string text;
            for (const std::string& warning : warnings) {
                text += (text.empty() ? "" : "; ") + warning;
            }
            errorBeep(host, text);
        }
    }
    // Edit > Copy: the traces beside their field axis as "Store with field axis..." writes them,
    // and the plot as shown; the tone with the reason when there is no table.
    void copyPlotAndTraces(platform::DialogHost& host) {
        const AxisTableText table = axisTableText(axisTable());
        if (table.refusal != AxisTableRefusal::none) {
            errorBeep(host, "nothing copied: " + std::string(describe(table.refusal)));
            return;
        }
        host.copyToClipboard(table.text);
        host.setStatusText("Plot and traces copied");
    }
    // File > Save Session...: a new file (never one that exists) of the window's session.
    void saveSession(platform::DialogHost& host) {
        const auto chosen = host.chooseFile(platform::FileDialogKind::save, sessionDialogs_);
        if (!chosen) {
            errorBeep(host, kNothingStored);
            return;
        }
        if (const StoreOutcome outcome =
                storeTextFile(*chosen, sessionText(session(host, *chosen)));
            outcome != StoreFailure::none) {
            errorBeep(host, cannotStoreText(*chosen, describe(outcome)));
            return;
        }
        host.setStatusText("Session saved as " +
                           std::filesystem::path(*chosen).filename().string());
    }
    // The measured file the k-th trace was loaded from ("": none known).
    const std::string& measuredFile(std::size_t k) const { return measuredFiles_[k]; }

    const SimulatorDescription<Record>& description() const { return description_; }
    Record& parameters() { return *record_; }
    const Record& parameters() const { return *record_; }
    const PlotFrame& plotFrame() const { return plotFrame_; }
    const platform::FileDialogSettings& fileDialogSettings() const { return fileDialogs_; }
    // How many values the k-th measured file gave, where the description keeps them (0 before any).
    int measuredLength(std::size_t k) const { return measuredLengths_[k]; }

    // Also tells `watcher` how far each computation has come (the batch's progress bar).
    void watchProgress(Progress watcher) { watcher_ = std::move(watcher); }

    // The menu's check marks and the fields a setting shows, from the record, also when the
    // batch set them.
    virtual void showSettings(platform::DialogHost& host) {
        if (description_.powderMenu) {
            showPowderAverage<Record>(host, description_.parameters(), *record_);
        }
        if (description_.modelMenu) {
            showModel<Record>(host, description_.parameters(), *record_);
        }
    }

  protected:
    // Controls set up once, before the start values are written (up-down ranges).
    virtual void initControls(platform::DialogHost&) {}
    // The start values: at init and on File > New.
    virtual void writeStartFields(platform::DialogHost& host) {
        Record& p = *record_;
        if (description_.scaling) {
            host.setTrackBarPosition(description_.scaling->controls.blowupBar, kBlowupBarStart);
            host.setTrackBarPosition(description_.scaling->controls.offsetBar, kOffsetBarStart);
        }
        // Writing a field also reads it back, so each parameter holds the value as shown.
        writeStartValues<Record>(host, description_.parameters(), p);
        showSettings(host);
    }
    // A command of the program's own, taken before the fields are read: a value ends the
    // command with that result.
    virtual std::optional<bool> programCommand(platform::DialogHost&, int) { return std::nullopt; }
    // After a parameter's control was read: a value ends the command with that result.
    virtual std::optional<bool> afterFieldRead(platform::DialogHost&,
                                               const ParameterDescription<Record>&, FieldRead,
                                               platform::Notification) {
        return std::nullopt;
    }
    // After every command but the shared menu commands and the program's own.
    virtual void afterEveryCommand(platform::DialogHost&) {}
    // The program's computation of its simulated traces from the record, with its own progress
    // bars; reports to `watcher()` as well.
    virtual Completion compute(platform::DialogHost& host) = 0;
    // A computation that was stopped.
    virtual void cancelled(platform::DialogHost&) {}
    // The figure's caption: the description's key parameters.
    virtual std::string caption() const { return simulatorCaption(description_, *record_); }
    // The compute command's work: the computation, the flat-spectrum warning, the repaint.
    void simulate(platform::DialogHost& host) {
        Record& p = *record_;
        // The menu shows what the spectrum is computed with, also when the batch set it.
        showSettings(host);
        if (compute(host) == Completion::cancelled) {
            cancelled(host);
            return;
        }
        computed_ = true;
        computedSweep_ = p.sweep;
        if (description_.flatReason != nullptr && !description_.simulated.empty()) {
            showFlatSpectrum(host, (p.*description_.simulated.front().trace).amplitude == 0.0f,
                             description_.flatReason(p));
        }
        host.requestRepaint();
    }

    const Progress& watcher() const { return watcher_; }
    bool computed() const { return computed_; }
    platform::FileDialogSettings& fileDialogs() { return fileDialogs_; }

  private:
    WindowState capture(const platform::DialogHost& host) const {
        WindowState state;
        state.record = std::make_shared<const Record>(*record_);
        state.controls = describedControlValues<Record>(host, description_.parameters());
        state.values = describedValues<Record>(description_.parameters(), *record_);
        if (description_.scaling) {
            state.scalingBars = {host.trackBarPosition(description_.scaling->controls.blowupBar),
                                 host.trackBarPosition(description_.scaling->controls.offsetBar)};
        }
        state.measuredLengths = measuredLengths_;
        state.measuredSweeps = measuredSweeps_;
        state.measuredFiles = measuredFiles_;
        return state;
    }
    // True when the window holds what `state` holds (the simulated traces aside: they are
    // computed from the rest).
    bool holds(const platform::DialogHost& host, const WindowState& state) const {
        if (state.record == nullptr || measuredLengths_ != state.measuredLengths ||
            describedValues<Record>(description_.parameters(), *record_) != state.values ||
            describedControlValues<Record>(host, description_.parameters()) != state.controls) {
            return false;
        }
        if (description_.scaling &&
            (host.trackBarPosition(description_.scaling->controls.blowupBar) !=
                 state.scalingBars[0] ||
             host.trackBarPosition(description_.scaling->controls.offsetBar) !=
                 state.scalingBars[1])) {
            return false;
        }
        for (const MeasuredTraceDescription<Record>& m : description_.measured) {
            const SpectrumTrace& now = *record_.*m.trace;
            const SpectrumTrace& then = *state.record.*m.trace;
            if (now.amplitude != then.amplitude || now.values != then.values) {
                return false;
            }
        }
        return true;
    }
    // After a command: when it changed what the window holds, the state before it becomes a
    // step (`merged`: the step goes on the last one, which keeps its state before).
    void noteStep(platform::DialogHost& host, std::string_view name, bool merged = false) {
        if (busy_ > 0 || steps_ > 0) {
            return;
        }
        if (current_.record == nullptr) {
            current_ = capture(host);
            return;
        }
        if (holds(host, current_)) {
            return;
        }
        lastStepScrolled_ = false;
        WindowState now = capture(host);
        if (!merged) {
            history_.record(std::string(name), std::move(current_));
        }
        current_ = std::move(now);
        showUndoEntries(host, history_);
    }
    // The step's name in the Edit menu.
    std::string stepName(int id) const {
        if (id == kNewCommand) {
            return "New";
        }
        if (id == kOpenSessionCommand) {
            return "Open session";
        }
        for (const MeasuredTraceDescription<Record>& m : description_.measured) {
            if (id == m.loadCommand) {
                return "Load " + std::string(m.legend);
            }
        }
        if (id == kConvergedPowderCommand && description_.powderMenu) {
            return "Converged powder average";
        }
        if (id == kExactModelCommand && description_.modelMenu) {
            return "Exact model";
        }
        if (const auto* parameter = parameterWithControl<Record>(description_.parameters(), id)) {
            return "Edit " + parameter->name;
        }
        return "Edit";
    }
    // Edit > Undo or Redo: the window as the step left it, computed again when a spectrum is
    // shown, as the compute button computes it.
    void takeStepBack(platform::DialogHost& host, bool undo) {
        noteStep(host, "Edit");
        std::optional<WindowState> target =
            undo ? history_.undo(capture(host)) : history_.redo(capture(host));
        if (!target) {
            return;
        }
        ++busy_;
        showControlValues(host, target->controls);
        if (description_.scaling) {
            host.setTrackBarPosition(description_.scaling->controls.blowupBar,
                                     target->scalingBars[0]);
            host.setTrackBarPosition(description_.scaling->controls.offsetBar,
                                     target->scalingBars[1]);
        }
        *record_ = *target->record;
        measuredLengths_ = target->measuredLengths;
        measuredSweeps_ = target->measuredSweeps;
        measuredFiles_ = target->measuredFiles;
        if (computed_) {
            simulate(host);
        } else {
            showSettings(host);
            host.requestRepaint();
        }
        --busy_;
        lastStepScrolled_ = false;
        current_ = capture(host);
        showUndoEntries(host, history_);
    }

    // A measured trace's name in a session: "measured", then "measured2", ...
    static std::string measuredTag(std::size_t k) {
        return k == 0 ? std::string("measured") : "measured" + std::to_string(k + 1);
    }
    // Loads `file` into the k-th measured trace as its load button does with that file chosen;
    // the reason when it is refused.
    std::optional<std::string> loadMeasuredFile(platform::DialogHost& host, std::size_t k,
                                                const std::filesystem::path& file) {
        Record& p = *record_;
        SpectrumTrace& trace = p.*description_.measured[k].trace;
        int loaded = description_.measuredKeepsItsLength ? 0 : p.sweep.pointCount;
        const importers::MeasuredLoad load =
            importers::loadMeasuredSpectrumFile(file, trace, loaded);
        if (!load.accepted()) {
            return cannotLoadText(file.string(), load.refusal);
        }
        if (description_.measuredKeepsItsLength) {
            measuredLengths_[k] = loaded;
        }
        p.sweep.pointCount = loaded;
        importers::writeMeasuredSweep<Record>(host, description_.parameters(), load.sweep);
        measuredSweeps_[k] = load.sweep.axis ? std::optional<SweepSettings>(p.sweep) : std::nullopt;
        measuredFiles_[k] = file.string();
        return std::nullopt;
    }

    void loadMeasured(platform::DialogHost& host, std::size_t k) {
        Record& p = *record_;
        SpectrumTrace& trace = p.*description_.measured[k].trace;
        std::optional<importers::MeasuredSweep> brought;
        if (!description_.measuredKeepsItsLength) {
            brought = importers::loadMeasuredSpectrumAndSweep<Record>(
                host, fileDialogs_, description_.parameters(), trace, p.sweep.pointCount);
        } else {
            // The count stays unless the file is accepted; a refused file changes nothing.
            int loaded = 0;
            brought = importers::loadMeasuredSpectrumAndSweep<Record>(
                host, fileDialogs_, description_.parameters(), trace, loaded);
            if (brought) {
                p.sweep.pointCount = loaded;
                measuredLengths_[k] = loaded;
            }
        }
        if (brought) {
            // A file with its own field axis keeps those fields, whatever the sweep becomes; one
            // without lies on the sweep, as it is drawn now and as it is changed.
            measuredSweeps_[k] =
                brought->axis ? std::optional<SweepSettings>(p.sweep) : std::nullopt;
            measuredFiles_[k] = fileDialogs_.fileName;
        }
    }

    const SimulatorDescription<Record>& description_;
    std::unique_ptr<Record> record_;  // large: holds the traces
    Progress watcher_;
    PlotFrame plotFrame_;
    FieldLabelSwitch fieldLabels_;
    FigureExport figureExport_;
    platform::FileDialogSettings fileDialogs_;
    std::array<int, 4> measuredLengths_{};
    std::optional<SweepSettings> computedSweep_;  // the sweep of the last computation
    std::array<std::optional<SweepSettings>, 4> measuredSweeps_;  // each file's, once loaded
    std::array<std::string, 4> measuredFiles_;                    // each file's name, once loaded
    platform::FileDialogSettings sessionDialogs_ = sessionFileDialogs();
    bool computed_ = false;  // a spectrum is shown: choosing the average computes it again
    UndoHistory<WindowState> history_;
    WindowState current_;   // what the window held after the last step
    int busy_ = 0;          // commands under way: the outermost one makes the step
    int steps_ = 0;         // steps begun (beginStep) and not yet ended
    std::string stepName_;  // the outermost begun step's
    bool lastStepScrolled_ = false;
};

}  // namespace epr
