#pragma once

// A simulator's window with the Fit panel: wraps the program's dialog procedure, adds "Fit…" to
// its menu and answers it with the panel. The panel lists what can be fitted in the record as
// it stands; its rows and choices become a fit problem in the one place eprsim fit builds its
// own (fitting/program_problem.hpp). The fit runs off the interface thread on its own copies of
// the record; the main plot shows the best simulation so far (scaled, with its baseline) over
// the measured spectrum. "Accept" gives the fitted values to the dialog through its own
// controls, recomputes and shows the accepted simulation with its scale and baseline and the
// residual; "Close" puts back what the fit drew over, never what the user did meanwhile.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fitpanel/fit_panel_layout.hpp"
#include "fitpanel/fit_panel_model.hpp"
#include "fitpanel/fit_panel_settings.hpp"
#include "fitpanel/model_on_trace.hpp"
#include "fitting/fit_problem.hpp"
#include "fitting/linear_model.hpp"
#include "fitting/program_problem.hpp"
#include "fitting/record_simulation.hpp"
#include "platform/dialog_procedure.hpp"
#include "platform/panel.hpp"
#include "platform/resources.hpp"
#include "shell/background_work.hpp"
#include "shell/dialog_fields.hpp"
#include "shell/figure.hpp"
#include "shell/parameter_description.hpp"
#include "shell/plot.hpp"
#include "shell/simulator_scene.hpp"
#include "shell/spectrum_trace.hpp"
#include "shell/status_line.hpp"

namespace epr::fitpanel {

// What the window needs of the program beside its dialog.
template <class Record>
struct FitWindowProgram {
    const platform::ProgramResources& resources;
    platform::DialogProcedure& dialog;
    Record& record;  // the dialog's own record
    const fitting::ProgramFit<Record>& fit;
    // The dialog's plot frame and figure, for what an accepted fit adds to them (the residual);
    // without them the window draws nothing of its own.
    std::function<PlotFrame()> plotFrame = {};
    std::function<FigureContent()> figure = {};
    // The dialog's scene, for the legend's key of the residual below the scene's own.
    std::function<SimulatorScene()> scene = {};
};

// The program of a simulator dialog that has parameters(), plotFrame(), figureContent() and
// scene().
template <class Record, class Dialog>
FitWindowProgram<Record> fitWindowProgram(const platform::ProgramResources& resources,
                                          Dialog& dialog, const fitting::ProgramFit<Record>& fit) {
    return {resources,
            dialog,
            dialog.parameters(),
            fit,
            [&dialog] { return dialog.plotFrame(); },
            [&dialog] { return dialog.figureContent(); },
            [&dialog] { return dialog.scene(); }};
}

inline constexpr std::string_view kNoMeasuredSpectrum =
    "Fit: load a measured spectrum first (Get Exp File).";
// The residual of an accepted fit: a thin grey line.
inline constexpr platform::Pen kResidualPen{{128, 128, 128}, 1};

// The best point a running fit has found, as its watcher was last told.
struct LiveFit {
    std::mutex mutex;
    fitting::FitStatus status;  // its model span is not kept
    std::vector<double> model;
};

template <class Record>
class FitWindow final : public platform::DialogProcedure, private platform::PanelProcedure {
  public:
    using Described = ParameterDescription<Record>;

    explicit FitWindow(FitWindowProgram<Record> program);
    // This body runs before the members are destroyed, so a running fit is told to stop before
    // work_ goes. As the last member declared, work_ is destroyed first, while the others still
    // exist.
    ~FitWindow() override { stop_->store(true); }

    // The program's resources with "Fit…" in a Fit menu.
    const platform::ProgramResources& resources() const { return resources_; }

    void init(platform::DialogHost& host) override { program_.dialog.init(host); }
    bool command(platform::DialogHost& host, int id, platform::Notification notification) override;
    bool scroll(platform::DialogHost& host, int id) override {
        return program_.dialog.scroll(host, id);
    }
    int openFileCommand() const override { return program_.dialog.openFileCommand(); }
    void paint(platform::DialogHost& host, platform::Canvas& canvas) override;
    bool drawFigure(platform::Canvas& canvas, const platform::FigureOptions& options) override;
    void mouseOverPlot(platform::DialogHost& host,
                       std::optional<platform::PlotPoint> point) override {
        program_.dialog.mouseOverPlot(host, point);
    }
    // The program ends: a running fit stops inside its simulation, and the window waits for
    // its threads, so that none of them reaches the host once it has gone.
    void end(platform::DialogHost& host) override {
        ending_->store(true);
        stop_->store(true);
        work_.finish();
        program_.dialog.end(host);
    }

    // For tests: the open panel (nothing when closed), whether a fit runs, its last result,
    // the parameter of each row of the panel, and the figure the window exports.
    platform::PanelHost* panel() const {
        return panel_ != nullptr && panel_->isOpen() ? panel_ : nullptr;
    }
    bool fitRunning() const { return work_.running(); }
    const std::optional<fitting::FitResult>& result() const { return result_; }
    const std::vector<const Described*>& rows() const { return rows_; }
    std::optional<FigureContent> figureContent() const;
    // Called on the interface thread after each progress delivery (tests press Stop here).
    std::function<void()> onProgressShown;

    // Where the panel's settings are kept between openings and runs: asked for when the panel
    // opens, told when it closes. Unset: the host's settings store (the user's settings file in
    // a window, the run's memory in the batch and the tests) under kFitPanelSettingsKey.
    std::function<std::optional<FitPanelSettings>()> restoreSettings;
    std::function<void(const FitPanelSettings&)> saveSettings;

  private:
    struct Job {
        std::shared_ptr<const fitting::ProgramProblem<Record>> built;
        fitting::FitOptions options;
    };
    // A simulated trace the fit drew over: what it showed before and what the fit wrote.
    struct Drawn {
        SpectrumTrace Record::*member = nullptr;
        SpectrumTrace before;
        SpectrumTrace written;
    };
    // What Accept left on the plot: the simulated traces as written, each measured trace's
    // residual, and the fitted values for the figure's caption.
    struct Accepted {
        std::vector<std::pair<SpectrumTrace Record::*, SpectrumTrace>> simulated;
        std::vector<std::pair<SpectrumTrace Record::*, std::vector<float>>> residuals;
        std::string caption;
    };

    void init(platform::PanelHost& panel) override;
    void command(platform::PanelHost& panel, int id, platform::Notification notification) override;
    void closed() override;

    void openPanel(platform::DialogHost& host);
    void showPanel(const std::optional<FitPanelSettings>& settings,
                   const std::optional<FitPanelTexts>& texts);
    void refold(platform::PanelHost& panel);
    void startFit(platform::PanelHost& panel);
    void acceptFit(platform::PanelHost& panel);
    std::string readChoices(platform::PanelHost& panel, fitting::FitChoices& choices,
                            fitting::Method& method) const;
    void showResult(platform::PanelHost& panel, const fitting::FitResult& result);
    void showModel(std::span<const double> model);
    void restoreDrawn();
    void giveValue(const Described& parameter, double value, std::vector<std::string>& notes);
    void giveThroughControl(const Described& parameter, double value);
    bool acceptedStillShown() const;
    bool loaded(SpectrumTrace Record::*measured) const {
        return measured != nullptr && (program_.record.*measured).amplitude > 0.0f;
    }
    std::string captionOf(const Described& parameter) const;

    FitWindowProgram<Record> program_;
    platform::ProgramResources resources_;
    std::vector<platform::ExtraMenuEntry> menu_;
    std::vector<platform::Accelerator> accelerators_;
    // Every layout shown: a host may keep a closed panel's template.
    std::vector<std::unique_ptr<FitPanelLayout>> layouts_;
    std::vector<const Described*> rows_;  // the shown layout's rows
    bool experimentalShown_ = false;
    bool refolding_ = false;

    platform::DialogHost* host_ = nullptr;
    platform::PanelHost* panel_ = nullptr;
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
    // Set when the program ends: every simulation of the fit stops at its next check.
    std::shared_ptr<std::atomic<bool>> ending_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<LiveFit> live_;
    std::shared_ptr<const fitting::ProgramProblem<Record>> problem_;
    std::optional<fitting::FitResult> result_;
    std::vector<Drawn> drawn_;
    std::optional<Accepted> accepted_;
    BackgroundWork work_;
};

template <class Record>
FitWindow<Record>::FitWindow(FitWindowProgram<Record> program)
    : program_(program), resources_(program.resources) {
    menu_.assign(resources_.menuEntries.begin(), resources_.menuEntries.end());
    menu_.push_back({"F&it", "&Fit\xE2\x80\xA6\tCtrl+F", kFitMenuCommand});
    resources_.menuEntries = menu_;
    accelerators_.assign(resources_.accelerators.begin(), resources_.accelerators.end());
    accelerators_.push_back({"Ctrl+F", kFitMenuCommand});
    resources_.accelerators = accelerators_;
}

template <class Record>
bool FitWindow<Record>::command(platform::DialogHost& host, int id,
                                platform::Notification notification) {
    // The notification is compared too, so a control that happened to share the id would still
    // reach the program's dialog.
    if (id == kFitMenuCommand && notification == platform::Notification::menu) {
        openPanel(host);
        return false;
    }
    return program_.dialog.command(host, id, notification);
}

template <class Record>
std::string FitWindow<Record>::captionOf(const Described& parameter) const {
    // The dialog's caption beside the parameter's control, with the batch name.
    std::string_view label;
    for (const auto& control : resources_.dialog.controls) {
        if ((parameter.controlId != 0 && control.id == parameter.controlId) ||
            control.fieldName == parameter.name) {
            label = control.label;
            if (!label.empty()) {
                break;
            }
        }
    }
    if (label.empty() || label == parameter.name) {
        return parameter.name;
    }
    return std::string(label) + " (" + parameter.name + ")";
}

template <class Record>
void FitWindow<Record>::openPanel(platform::DialogHost& host) {
    host_ = &host;
    if (panel() != nullptr) {
        return;  // already open
    }
    if (!loaded(program_.fit.measured) && !loaded(program_.fit.second.measured)) {
        host.setStatusText(kNoMeasuredSpectrum);
        return;
    }
    result_.reset();
    std::optional<FitPanelSettings> settings;
    if (restoreSettings) {
        settings = restoreSettings();
    } else if (const auto kept = host.settings().value(kFitPanelSettingsKey)) {
        settings = settingsFromText(*kept);
    }
    experimentalShown_ = settings && settings->experimentalShown;
    showPanel(settings, std::nullopt);
}

template <class Record>
void FitWindow<Record>::showPanel(const std::optional<FitPanelSettings>& settings,
                                  const std::optional<FitPanelTexts>& texts) {
    // Only what can be fitted in the record as it stands: the continuous physical parameters
    // of what takes part, then the sweep and frequency.
    const Record& record = program_.record;
    std::vector<PanelRow> physical;
    std::vector<PanelRow> experimental;
    std::vector<const Described*> physicalRows;
    std::vector<const Described*> experimentalRows;
    for (const auto& parameter : program_.fit.target.parameters()) {
        if (!parameter.fittable() ||
            !fitting::inactiveReason(program_.fit, record, parameter).empty()) {
            continue;
        }
        const bool isExperimental = parameter.fitRole() == ParameterRole::experimental;
        (isExperimental ? experimental : physical)
            .push_back({captionOf(parameter), parameter.name, parameter.unit});
        (isExperimental ? experimentalRows : physicalRows).push_back(&parameter);
    }
    rows_ = physicalRows;
    if (experimentalShown_) {
        rows_.insert(rows_.end(), experimentalRows.begin(), experimentalRows.end());
    }
    PanelShape shape{physical, experimental, experimentalShown_};
    if (program_.fit.second.measured != nullptr) {
        shape.firstSpectrum = program_.fit.second.firstName;
        shape.secondSpectrum = program_.fit.second.name;
    }
    layouts_.push_back(std::make_unique<FitPanelLayout>(resources_.name, shape));
    panel_ = &host_->openPanel(layouts_.back()->description(), *this);
    if (settings) {
        applySettings(*panel_, *layouts_.back(), *settings);
    }
    if (texts) {
        applyTexts(*panel_, *layouts_.back(), *texts);
    }
}

template <class Record>
void FitWindow<Record>::init(platform::PanelHost& panel) {
    const Record& record = program_.record;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const auto& parameter = *rows_[r];
        const double start = parameter.get(record);
        const fitting::SearchBox box = fitting::defaultSearchBox(
            parameter, start, program_.fit.gValuesPlaceLines, record.sweep);
        panel.setText(rowControl(r, kStartField), valueText(start));
        panel.setText(rowControl(r, kLowerField), boundText(box.lower));
        panel.setText(rowControl(r, kUpperField), boundText(box.upper));
    }
    panel.setChecked(kExperimentalBox, experimentalShown_);
    panel.checkRadioButton(kFirstMethod, kLastMethod, kFirstMethod + 2);
    panel.checkRadioButton(kFirstBaseline, kLastBaseline, kFirstBaseline);
    if (program_.fit.second.measured != nullptr) {
        const bool first = loaded(program_.fit.measured);
        const bool second = loaded(program_.fit.second.measured);
        panel.checkRadioButton(kFirstSpectra, kLastSpectra,
                               first && second ? kLastSpectra
                               : second        ? kFirstSpectra + 1
                                               : kFirstSpectra);
    }
    panel.setText(kIncludeLow, valueText(record.sweep.fieldMin));
    panel.setText(kIncludeHigh, valueText(record.sweep.fieldMax));
    panel.setText(kStatusLabel, "Tick the parameters to vary, then Start.");
}

template <class Record>
void FitWindow<Record>::command(platform::PanelHost& panel, int id, platform::Notification) {
    switch (id) {
        case kStartButton:
            if (!work_.running()) {
                startFit(panel);
            }
            break;
        case kStopButton:
            stop_->store(true);
            break;
        case kAcceptButton:
            acceptFit(panel);
            break;
        case kCloseButton:
            panel.close();
            break;
        case kExperimentalBox:
            refold(panel);
            break;
        default:
            break;
    }
}

template <class Record>
void FitWindow<Record>::refold(platform::PanelHost& panel) {
    // The panel again with the sweep's rows shown or left out, as the person left it.
    const FitPanelLayout& layout = *layouts_.back();
    FitPanelSettings settings = readSettings(panel, layout);
    const FitPanelTexts texts = readTexts(panel, layout);
    experimentalShown_ = panel.isChecked(kExperimentalBox);
    settings.experimentalShown = experimentalShown_;
    refolding_ = true;
    panel.close();
    refolding_ = false;
    showPanel(settings, texts);
}

template <class Record>
std::string FitWindow<Record>::readChoices(platform::PanelHost& panel, fitting::FitChoices& choices,
                                           fitting::Method& method) const {
    const Record& record = program_.record;
    fitting::FitRequest& request = choices.request;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const auto& parameter = *rows_[r];
        if (std::string leader = panel.text(rowControl(r, kTieField)); !leader.empty()) {
            request.ties.emplace_back(parameter.name, std::move(leader));
        }
        if (!panel.isChecked(rowControl(r, kVaryBox))) {
            continue;
        }
        const auto start = fieldNumber(panel.text(rowControl(r, kStartField)));
        if (!start) {
            return parameter.name + ": the start is not a number.";
        }
        // An empty bound is the default box's.
        const fitting::SearchBox box = fitting::defaultSearchBox(
            parameter, *start, program_.fit.gValuesPlaceLines, record.sweep);
        const std::string lowerText = panel.text(rowControl(r, kLowerField));
        const std::string upperText = panel.text(rowControl(r, kUpperField));
        const auto lower =
            lowerText.empty() ? std::optional<double>(box.lower) : fieldNumber(lowerText);
        const auto upper =
            upperText.empty() ? std::optional<double>(box.upper) : fieldNumber(upperText);
        if (!lower || !upper) {
            return parameter.name + ": a bound is not a number.";
        }
        request.varied.push_back(parameter.name);
        choices.starts.emplace_back(parameter.name, *start);
        choices.ranges.push_back({parameter.name, *lower, *upper});
    }
    if (request.varied.empty()) {
        return "Tick at least one parameter to vary.";
    }
    const auto low = fieldNumber(panel.text(kIncludeLow));
    const auto high = fieldNumber(panel.text(kIncludeHigh));
    if (!low || !high || *low == *high) {
        return "The included field range needs two different fields.";
    }
    request.included = {{std::min(*low, *high), std::max(*low, *high)}};
    const std::vector<bool> seen =
        fitting::pointsInRanges(record.sweep, std::span(request.included));
    if (std::none_of(seen.begin(), seen.end(), [](bool b) { return b; })) {
        return "The included field range holds no point of the sweep.";
    }
    for (int b = 0; b < 3; ++b) {
        if (panel.isChecked(kFirstBaseline + b)) {
            request.baseline = static_cast<fitting::Baseline>(b);
        }
    }
    for (int m = 0; m < 4; ++m) {
        if (panel.isChecked(kFirstMethod + m)) {
            method = static_cast<fitting::Method>(m);
        }
    }
    if (program_.fit.second.measured != nullptr) {
        choices.spectra = panel.isChecked(kFirstSpectra)       ? fitting::FittedSpectra::first
                          : panel.isChecked(kFirstSpectra + 1) ? fitting::FittedSpectra::second
                                                               : fitting::FittedSpectra::both;
    }
    return {};
}

template <class Record>
void FitWindow<Record>::startFit(platform::PanelHost& panel) {
    fitting::FitChoices choices;
    fitting::Method method = fitting::Method::levmar;
    std::string refusal = readChoices(panel, choices, method);
    std::shared_ptr<const fitting::ProgramProblem<Record>> built;
    if (refusal.empty()) {
        // Each simulation stops at its next check when the program ends.
        Progress simulation;
        simulation.cancelled = [ending = ending_] { return ending->load(); };
        auto problem = std::make_shared<fitting::ProgramProblem<Record>>(
            fitting::buildFitProblem(program_.fit, program_.record, choices, simulation));
        refusal = problem->refusal;
        built = std::move(problem);
    }
    if (!refusal.empty()) {
        // The batch's reasons, as a sentence.
        if (refusal.back() != '.') {
            refusal += '.';
        }
        panel.setText(kStatusLabel, refusal);
        toneWithReason(*host_, 1000, 50, refusal);
        return;
    }
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        panel.setText(rowControl(r, kResultLabel), "");
    }
    panel.setText(kRoundedLabel, "");
    panel.setText(kStatusLabel, "Fitting\xE2\x80\xA6");
    result_.reset();
    problem_ = built;
    stop_ = std::make_shared<std::atomic<bool>>(false);
    live_ = std::make_shared<LiveFit>();

    WorkRequest<Job, fitting::FitResult> request;
    request.record.built = built;
    request.record.options.method = method;
    request.record.options.watch = [live = live_](const fitting::FitStatus& status) {
        const std::lock_guard lock(live->mutex);
        live->status = status;
        live->status.bestModel = {};
        live->model.assign(status.bestModel.begin(), status.bestModel.end());
    };
    request.compute = [stop = stop_](Job& job, const Progress& progress) {
        // Stop is a flag of its own: a stopped fit still delivers its best point.
        Progress fitProgress = progress;
        fitProgress.cancelled = [stop] { return stop->load(); };
        return fitting::fitSpectrum(job.built->problem, job.options, fitProgress);
    };
    request.onProgress = [this, live = live_](int, int) {
        if (this->panel() == nullptr || live != live_) {
            return;
        }
        fitting::FitStatus status;
        std::vector<double> model;
        {
            const std::lock_guard lock(live->mutex);
            status = live->status;
            model = live->model;
        }
        if (model.empty()) {
            return;  // nothing simulated yet
        }
        showModel(model);
        std::string stage =
            "stage " + std::to_string(status.stage + 1) + " of " + std::to_string(status.stages);
        stage += status.smoothing > 0.0
                     ? " (smoothed over " + valueText(status.smoothing) + " points)"
                     : std::string(" (as measured)");
        panel_->setText(kStatusLabel, "Fitting\xE2\x80\xA6 " + stage + ": best rms " +
                                          rmsText(status.bestRms) + ", " +
                                          std::to_string(status.simulations) + " simulations");
        if (onProgressShown) {
            onProgressShown();
        }
    };
    request.onDone = [this, live = live_](std::optional<fitting::FitResult> result) {
        if (this->panel() == nullptr || live != live_ || !result) {
            return;
        }
        result_ = std::move(result);
        showModel(result_->bestFit);
        showResult(*panel_, *result_);
    };
    work_.start(*host_, std::move(request));
}

template <class Record>
void FitWindow<Record>::showResult(platform::PanelHost& panel, const fitting::FitResult& r) {
    const auto& checked = problem_->checked;
    const auto rowOf = [&](const Described* parameter) -> std::optional<std::size_t> {
        const auto at = std::find(rows_.begin(), rows_.end(), parameter);
        return at == rows_.end() ? std::nullopt : std::optional<std::size_t>(at - rows_.begin());
    };
    for (std::size_t j = 0; j < checked.varied.size(); ++j) {
        const auto row = rowOf(checked.varied[j]);
        if (!row) {
            continue;
        }
        std::string text;
        if (j < r.atBound.size() && r.atBound[j]) {
            text = valueText(r.values[j]) + " at bound";
        } else if (!r.determined[j]) {
            text = valueText(r.values[j]) + " (undetermined)";
        } else if (std::isnan(r.uncertainties[j])) {
            text = valueText(r.values[j]) +
                   (r.cancelled ? " (stopped: no \xCF\x83)" : " (\xCF\x83 not estimated)");
        } else {
            text = roundedWithUncertainty(r.values[j], r.uncertainties[j]);
        }
        panel.setText(rowControl(*row, kResultLabel), text);
    }
    for (const auto& tie : checked.ties) {
        if (const auto row = rowOf(tie.follower)) {
            panel.setText(rowControl(*row, kResultLabel),
                          valueText(r.values[tie.leader]) + " (follows " +
                              checked.varied[tie.leader]->name + ")");
        }
    }
    panel.setText(kStatusLabel, std::string(r.cancelled ? "Stopped" : "Done") + ": rms " +
                                    rmsText(r.rms) + " (start " + rmsText(r.startRms) + "), " +
                                    std::to_string(r.simulations) + " simulations, " +
                                    rmsText(r.seconds) + " s");
}

template <class Record>
void FitWindow<Record>::showModel(std::span<const double> model) {
    // Each fitted spectrum's part of the model, on its simulated trace's own points.
    Record& record = program_.record;
    const auto spans = problem_->problem.spectrumSpans();
    for (std::size_t k = 0; k < problem_->simulated.size() && k < spans.size(); ++k) {
        const auto member = problem_->simulated[k].trace;
        SpectrumTrace& shown = record.*member;
        auto at = std::find_if(drawn_.begin(), drawn_.end(),
                               [member](const Drawn& d) { return d.member == member; });
        if (at == drawn_.end()) {
            at = drawn_.insert(drawn_.end(), Drawn{member, shown, {}});
        } else if (shown.values != at->written.values || shown.amplitude != at->written.amplitude) {
            at->before = shown;  // the user drew it meanwhile: that is what Close keeps
        }
        if (spans[k].first + spans[k].count > model.size()) {
            continue;
        }
        placeOnTrace(model.subspan(spans[k].first, spans[k].count), record.sweep,
                     fitting::tracePlacement(program_.fit.target, record), shown);
        at->written = shown;
    }
    host_->requestRepaint();
}

template <class Record>
void FitWindow<Record>::restoreDrawn() {
    // Only what the fit drew and nobody changed since.
    Record& record = program_.record;
    const bool untouched = std::all_of(drawn_.begin(), drawn_.end(), [&](const Drawn& d) {
        const SpectrumTrace& shown = record.*d.member;
        return shown.values == d.written.values && shown.amplitude == d.written.amplitude;
    });
    if (untouched && !drawn_.empty()) {
        for (const Drawn& d : drawn_) {
            record.*d.member = d.before;
        }
        host_->requestRepaint();
    }
    drawn_.clear();
}

template <class Record>
void FitWindow<Record>::giveThroughControl(const Described& parameter, double value) {
    const int id = parameter.controlId;
    switch (parameter.kind) {
        case ParameterKind::real:
            if (id != 0) {
                // As typed: the field shows the value in its format and reads it back.
                writeRealField(*host_, id, static_cast<float>(value), parameter.format);
                return;
            }
            break;
        case ParameterKind::count:
            if (id != 0) {
                writeIntField(*host_, id, static_cast<int>(value), parameter.format);
                return;
            }
            break;
        case ParameterKind::position:
            for (const auto& control : resources_.dialog.controls) {
                if (control.id != id) {
                    continue;
                }
                if (control.kind == platform::ControlKind::trackBar) {
                    host_->setTrackBarPosition(id, static_cast<int>(value));
                    program_.dialog.scroll(*host_, id);
                } else {
                    // The up-down writes its buddy, whose notification sets the record.
                    host_->setUpDownPosition(id, static_cast<int>(value));
                }
                return;
            }
            break;
        case ParameterKind::flag:
        case ParameterKind::choice:
        case ParameterKind::list:  // holds no value: its elements are fitted, each on its own
            break;
    }
    parameter.set(program_.record, value);
}

template <class Record>
void FitWindow<Record>::giveValue(const Described& parameter, double value,
                                  std::vector<std::string>& notes) {
    if (program_.fit.standIn) {
        if (const auto standIn = program_.fit.standIn(parameter, value)) {
            giveThroughControl(*standIn->parameter, standIn->value);
            notes.push_back(standIn->note);
            return;
        }
    }
    giveThroughControl(parameter, value);
}

template <class Record>
void FitWindow<Record>::acceptFit(platform::PanelHost& panel) {
    if (!result_ || work_.running()) {
        panel.setText(kRoundedLabel, "No fit to accept yet.");
        toneWithReason(*host_, 1000, 50, "No fit to accept yet.");
        return;
    }
    Record& record = program_.record;
    const fitting::FitResult& r = *result_;
    const auto& checked = problem_->checked;
    std::vector<std::string> notes;
    for (std::size_t j = 0; j < checked.varied.size(); ++j) {
        giveValue(*checked.varied[j], r.values[j], notes);
    }
    for (const auto& tie : checked.ties) {
        giveValue(*tie.follower, r.values[tie.leader], notes);
    }
    program_.dialog.command(*host_, program_.fit.computeCommand, platform::Notification::clicked);

    // The values as shown, compared as the fit compared them: their scale and baseline go onto
    // the dialog's own simulation, and the residual is what is left of the measured spectra.
    const fitting::FitProblem& problem = problem_->problem;
    auto shownRecord = std::make_unique<Record>(record);
    fitting::computeAtSweepFields(program_.fit.target, *shownRecord, Progress{});
    std::vector<double> simulated;
    const auto spans = problem.spectrumSpans();
    for (std::size_t k = 0; k < problem_->simulated.size() && k < spans.size(); ++k) {
        const SpectrumTrace& trace = (*shownRecord).*(problem_->simulated[k].trace);
        for (std::size_t i = 0; i < spans[k].count; ++i) {
            simulated.push_back(trace.values[i]);
        }
    }
    const fitting::ModelFit shown = fitting::fitLinearModels(problem, simulated);
    Accepted accepted;
    for (std::size_t k = 0; k < problem_->simulated.size() && k < shown.linear.size(); ++k) {
        const auto member = problem_->simulated[k].trace;
        applyLinearModel(shown.linear[k], record.sweep,
                         fitting::tracePlacement(program_.fit.target, record), record.*member);
        accepted.simulated.emplace_back(member, record.*member);
        std::vector<float> residual(spans[k].count);
        for (std::size_t i = 0; i < spans[k].count; ++i) {
            residual[i] = static_cast<float>(problem.measured[spans[k].first + i] -
                                             shown.model[spans[k].first + i]);
        }
        accepted.residuals.emplace_back(problem_->measured[k], std::move(residual));
    }
    accepted.caption = "fitted";
    for (std::size_t j = 0; j < checked.varied.size(); ++j) {
        accepted.caption += (j == 0 ? " " : ", ") + checked.varied[j]->name + " " +
                            (j < r.atBound.size() && r.atBound[j]
                                 ? valueText(r.values[j]) + " (at bound)"
                                 : roundedWithUncertainty(r.values[j], r.uncertainties[j]));
    }
    accepted.caption += ", rms " + rmsText(shown.rms);
    accepted_ = std::move(accepted);
    drawn_.clear();  // accepted: Close keeps it
    host_->requestRepaint();

    std::string text = "Accepted: rms of the values as shown " + rmsText(shown.rms) + " (best " +
                       rmsText(r.rms) + ")";
    for (const auto& note : notes) {
        text += "; " + note;
    }
    panel.setText(kRoundedLabel, text);
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        panel.setText(rowControl(row, kStartField), valueText(rows_[row]->get(record)));
    }
}

template <class Record>
bool FitWindow<Record>::acceptedStillShown() const {
    if (!accepted_) {
        return false;
    }
    return std::all_of(
        accepted_->simulated.begin(), accepted_->simulated.end(), [&](const auto& entry) {
            const SpectrumTrace& now = program_.record.*entry.first;
            return now.values == entry.second.values && now.amplitude == entry.second.amplitude;
        });
}

template <class Record>
void FitWindow<Record>::paint(platform::DialogHost& host, platform::Canvas& canvas) {
    program_.dialog.paint(host, canvas);
    if (!program_.plotFrame || !acceptedStillShown()) {
        return;
    }
    const PlotFrame frame = program_.plotFrame();
    for (const auto& [measured, residual] : accepted_->residuals) {
        // Drawn as the measured trace is, point over point.
        drawTrace(canvas, frame, residual, kResidualPen);
    }
    if (program_.scene && !accepted_->residuals.empty()) {
        drawLegendKey(canvas, frame, legendRows(program_.scene()), kResidualPen, "residual");
    }
}

template <class Record>
std::optional<FigureContent> FitWindow<Record>::figureContent() const {
    if (!program_.figure) {
        return std::nullopt;
    }
    FigureContent content = program_.figure();
    if (!acceptedStillShown()) {
        return content;
    }
    // Each residual begins where its measured trace does in the figure.
    std::vector<FigureTrace> residuals;
    for (const auto& [member, residual] : accepted_->residuals) {
        const SpectrumTrace& measured = program_.record.*member;
        for (const FigureTrace& trace : content.traces) {
            const std::less<const float*> before;
            const float* begin = measured.values.data();
            const float* end = begin + measured.values.size();
            if (trace.kind != FigureTraceKind::measured || before(trace.values.data(), begin) ||
                !before(trace.values.data(), end)) {
                continue;
            }
            const auto offset = static_cast<std::size_t>(trace.values.data() - begin);
            const std::span<const float> all(residual);
            const std::size_t from = std::min(offset, all.size());
            residuals.push_back(
                {content.traces.size() > 2 ? trace.label + " residual" : std::string("residual"),
                 FigureTraceKind::derived,
                 all.subspan(from, std::min(trace.values.size(), all.size() - from))});
        }
    }
    content.traces.insert(content.traces.end(), residuals.begin(), residuals.end());
    content.caption += content.caption.empty() ? accepted_->caption : "; " + accepted_->caption;
    return content;
}

template <class Record>
bool FitWindow<Record>::drawFigure(platform::Canvas& canvas,
                                   const platform::FigureOptions& options) {
    if (!acceptedStillShown() || !program_.figure) {
        return program_.dialog.drawFigure(canvas, options);
    }
    epr::drawFigure(canvas, *figureContent(), options);
    return true;
}

template <class Record>
void FitWindow<Record>::closed() {
    if (refolding_) {
        return;
    }
    stop_->store(true);
    if (!layouts_.empty() && panel_ != nullptr) {
        const FitPanelSettings settings = readSettings(*panel_, *layouts_.back());
        if (saveSettings) {
            saveSettings(settings);
        } else if (host_ != nullptr) {
            host_->settings().setValue(kFitPanelSettingsKey, settingsText(settings));
        }
    }
    if (host_ != nullptr) {
        restoreDrawn();
    }
}

}  // namespace epr::fitpanel
