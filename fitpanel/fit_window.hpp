#pragma once

// A simulator's window with the Fit panel: wraps the program's dialog procedure, adds "Fit…" to
// its menu and answers it with the panel. The fit runs off the interface thread on its own
// copies of the record; the main plot shows the best simulation so far over the measured
// spectrum. "Accept" types the fitted values into the parameter fields, rounded to each field's
// format as typing them would, and recomputes; closing without accepting puts the plot back.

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
#include "fitting/fit_problem.hpp"
#include "fitting/record_simulation.hpp"
#include "platform/dialog_procedure.hpp"
#include "platform/panel.hpp"
#include "platform/resources.hpp"
#include "shell/background_work.hpp"
#include "shell/dialog_fields.hpp"
#include "shell/parameter_description.hpp"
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
};

inline constexpr std::string_view kNoMeasuredSpectrum =
    "Fit: load a measured spectrum first (Get Exp File).";

// The best simulation seen by any of the fit's threads, on the measured spectrum's scale.
struct LiveBest {
    std::mutex mutex;
    double rms = std::numeric_limits<double>::infinity();
    std::vector<double> model;
};

template <class Record>
class FitWindow final : public platform::DialogProcedure, private platform::PanelProcedure {
  public:
    explicit FitWindow(FitWindowProgram<Record> program);
    ~FitWindow() override { stop_->store(true); }

    // The program's resources with "Fit…" in a Fit menu.
    const platform::ProgramResources& resources() const { return resources_; }

    void init(platform::DialogHost& host) override { program_.dialog.init(host); }
    bool command(platform::DialogHost& host, int id, platform::Notification notification) override;
    bool scroll(platform::DialogHost& host, int id) override {
        return program_.dialog.scroll(host, id);
    }
    int openFileCommand() const override { return program_.dialog.openFileCommand(); }
    void paint(platform::DialogHost& host, platform::Canvas& canvas) override {
        program_.dialog.paint(host, canvas);
    }
    bool drawFigure(platform::Canvas& canvas, const platform::FigureOptions& options) override {
        return program_.dialog.drawFigure(canvas, options);
    }
    void mouseOverPlot(platform::DialogHost& host,
                       std::optional<platform::PlotPoint> point) override {
        program_.dialog.mouseOverPlot(host, point);
    }

    // For tests: the open panel (nothing when closed), whether a fit runs, its last result.
    platform::PanelHost* panel() const {
        return panel_ != nullptr && panel_->isOpen() ? panel_ : nullptr;
    }
    bool fitRunning() const { return work_.running(); }
    const std::optional<fitting::FitResult>& result() const { return result_; }
    // Called on the interface thread after each progress delivery (tests press Stop here).
    std::function<void()> onProgressShown;

  private:
    struct Job {
        std::shared_ptr<const Record> base;
        std::vector<const ParameterDescription<Record>*> varied;
        std::vector<fitting::Tie<Record>> ties;
        fitting::FitProblem problem;
        fitting::FitOptions options;
    };

    void init(platform::PanelHost& panel) override;
    void command(platform::PanelHost& panel, int id, platform::Notification notification) override;
    void closed() override;

    void openPanel(platform::DialogHost& host);
    void startFit(platform::PanelHost& panel);
    void acceptFit(platform::PanelHost& panel);
    std::optional<Job> readJob(platform::PanelHost& panel, std::string& refusal) const;
    void showModel(const std::vector<double>& model);
    std::vector<double> measuredValues() const;

    FitWindowProgram<Record> program_;
    platform::ProgramResources resources_;
    std::vector<platform::ExtraMenuEntry> menu_;
    std::vector<const ParameterDescription<Record>*> rows_;
    std::unique_ptr<FitPanelLayout> layout_;

    platform::DialogHost* host_ = nullptr;
    platform::PanelHost* panel_ = nullptr;
    // The plot's simulation when the panel opened (or at the last Accept): closing restores it.
    std::unique_ptr<SpectrumTrace> shownBefore_;
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<LiveBest> live_;
    std::optional<Job> lastJob_;
    std::optional<fitting::FitResult> result_;
    BackgroundWork work_;
};

template <class Record>
FitWindow<Record>::FitWindow(FitWindowProgram<Record> program)
    : program_(program), resources_(program.resources) {
    menu_.assign(resources_.menuEntries.begin(), resources_.menuEntries.end());
    menu_.push_back({"F&it", "&Fit\xE2\x80\xA6", kFitMenuCommand});
    resources_.menuEntries = menu_;
    std::vector<PanelRow> rows;
    for (const auto& parameter : program_.fit.target.parameters()) {
        if (parameter.continuous()) {
            rows_.push_back(&parameter);
            rows.push_back({parameter.name, parameter.unit});
        }
    }
    layout_ = std::make_unique<FitPanelLayout>(resources_.name, rows);
}

template <class Record>
bool FitWindow<Record>::command(platform::DialogHost& host, int id,
                                platform::Notification notification) {
    if (id == kFitMenuCommand && notification == platform::Notification::menu) {
        openPanel(host);
        return false;
    }
    return program_.dialog.command(host, id, notification);
}

template <class Record>
std::vector<double> FitWindow<Record>::measuredValues() const {
    const int n = usablePointCount(program_.record.sweep);
    const SpectrumTrace& trace = program_.record.*program_.fit.measured;
    return {trace.values.begin(), trace.values.begin() + n};
}

template <class Record>
void FitWindow<Record>::openPanel(platform::DialogHost& host) {
    host_ = &host;
    if (panel() != nullptr) {
        return;  // already open
    }
    if (!((program_.record.*program_.fit.measured).amplitude > 0.0f)) {
        host.setStatusText(kNoMeasuredSpectrum);
        return;
    }
    shownBefore_ = std::make_unique<SpectrumTrace>(program_.record.*program_.fit.target.simulated);
    result_.reset();
    panel_ = &host.openPanel(layout_->description(), *this);
}

template <class Record>
void FitWindow<Record>::init(platform::PanelHost& panel) {
    const Record& record = program_.record;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const auto& parameter = *rows_[r];
        panel.setText(rowControl(r, kStartField), valueText(parameter.get(record)));
        panel.setText(rowControl(r, kLowerField), boundText(parameter.bounds.lower));
        panel.setText(rowControl(r, kUpperField), boundText(parameter.bounds.upper));
    }
    panel.checkRadioButton(kFirstMethod, kLastMethod, kFirstMethod + 2);
    panel.checkRadioButton(kFirstBaseline, kLastBaseline, kFirstBaseline);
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
        default:
            break;
    }
}

template <class Record>
std::optional<typename FitWindow<Record>::Job> FitWindow<Record>::readJob(
    platform::PanelHost& panel, std::string& refusal) const {
    Job job;
    const Record& record = program_.record;
    std::vector<std::size_t> variedRows;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (!panel.isChecked(rowControl(r, kVaryBox))) {
            continue;
        }
        const auto& parameter = *rows_[r];
        const auto start = fieldNumber(panel.text(rowControl(r, kStartField)));
        if (!start) {
            refusal = parameter.name + ": the start is not a number.";
            return std::nullopt;
        }
        const std::string lowerText = panel.text(rowControl(r, kLowerField));
        const std::string upperText = panel.text(rowControl(r, kUpperField));
        const auto lower = fieldNumber(lowerText);
        const auto upper = fieldNumber(upperText);
        if ((!lower && !lowerText.empty()) || (!upper && !upperText.empty())) {
            refusal = parameter.name + ": a bound is not a number.";
            return std::nullopt;
        }
        fitting::VariedParameter varied{parameter.name, parameter.unit, *start,
                                        lower.value_or(-std::numeric_limits<double>::infinity()),
                                        upper.value_or(std::numeric_limits<double>::infinity())};
        if (!(varied.lower < varied.upper) || *start < varied.lower || *start > varied.upper) {
            refusal = parameter.name + ": the start must lie between the bounds.";
            return std::nullopt;
        }
        job.varied.push_back(&parameter);
        job.problem.parameters.push_back(varied);
        variedRows.push_back(r);
    }
    if (job.varied.empty()) {
        refusal = "Tick at least one parameter to vary.";
        return std::nullopt;
    }
    if (panel.isChecked(kFirstMethod + 3)) {
        // A global search needs a box: without a bound it looks within a quarter of the start.
        for (auto& v : job.problem.parameters) {
            const double reach = std::max(0.25 * std::fabs(v.start), 1.0e-3);
            v.lower = std::max(v.lower, v.start - reach);
            v.upper = std::min(v.upper, v.start + reach);
        }
    }
    auto base = std::make_shared<Record>(record);
    for (std::size_t j = 0; j < job.varied.size(); ++j) {
        job.varied[j]->set(*base, job.problem.parameters[j].start);
    }
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const std::string leader = panel.text(rowControl(r, kTieField));
        if (leader.empty()) {
            continue;
        }
        const auto* follower = rows_[r];
        const auto at = std::find_if(rows_.begin(), rows_.end(),
                                     [&](const auto* p) { return p->name == leader; });
        if (at == rows_.end() || *at == follower) {
            refusal = follower->name + ": \"" + leader + "\" is no other parameter to follow.";
            return std::nullopt;
        }
        if (panel.isChecked(rowControl(r, kVaryBox))) {
            refusal = follower->name + " is tied: it cannot be varied as well.";
            return std::nullopt;
        }
        const auto leaderAt = std::find(job.varied.begin(), job.varied.end(), *at);
        if (leaderAt == job.varied.end()) {
            follower->set(*base, (*at)->get(*base));  // tied to a fixed parameter
        } else {
            job.ties.push_back({follower, static_cast<std::size_t>(leaderAt - job.varied.begin())});
        }
    }
    const auto low = fieldNumber(panel.text(kIncludeLow));
    const auto high = fieldNumber(panel.text(kIncludeHigh));
    if (!low || !high || *low == *high) {
        refusal = "The included field range needs two different fields.";
        return std::nullopt;
    }
    job.problem.measured = measuredValues();
    job.problem.included =
        pointsInRange(record.sweep, static_cast<int>(job.problem.measured.size()), *low, *high);
    if (std::count(job.problem.included.begin(), job.problem.included.end(), true) <
        static_cast<long>(job.problem.parameters.size()) + 3) {
        refusal = "The included field range holds too few points.";
        return std::nullopt;
    }
    for (int b = 0; b < 3; ++b) {
        if (panel.isChecked(kFirstBaseline + b)) {
            job.problem.baseline = static_cast<fitting::Baseline>(b);
        }
    }
    for (int m = 0; m < 4; ++m) {
        if (panel.isChecked(kFirstMethod + m)) {
            job.options.method = static_cast<fitting::Method>(m);
        }
    }
    job.base = std::move(base);
    (void)variedRows;
    return job;
}

template <class Record>
void FitWindow<Record>::startFit(platform::PanelHost& panel) {
    std::string refusal;
    std::optional<Job> job = readJob(panel, refusal);
    if (!job) {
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
    lastJob_ = *job;
    stop_ = std::make_shared<std::atomic<bool>>(false);
    live_ = std::make_shared<LiveBest>();

    WorkRequest<Job, fitting::FitResult> request;
    request.record = std::move(*job);
    request.compute = [stop = stop_, live = live_, &target = program_.fit.target](
                          Job& work, const Progress& progress) {
        // Each simulation also offers its model to the live best the plot shows.
        struct Watched final : fitting::Simulation {
            std::unique_ptr<fitting::Simulation> inner;
            const fitting::FitProblem* problem = nullptr;
            std::shared_ptr<LiveBest> live;
            bool simulate(std::span<const double> values, std::span<double> trace) override {
                if (!inner->simulate(values, trace)) {
                    return false;
                }
                ResidualFit fit =
                    residualOf(problem->measured, trace, problem->included, problem->baseline);
                const std::lock_guard lock(live->mutex);
                if (fit.rms < live->rms) {
                    live->rms = fit.rms;
                    live->model = std::move(fit.model);
                }
                return true;
            }
        };
        const Record& base = *work.base;
        work.problem.makeSimulation = [&base, &target, &work, live] {
            auto watched = std::make_unique<Watched>();
            watched->inner = std::make_unique<fitting::RecordSimulation<Record>>(
                base, target, work.varied, work.ties, Progress{});
            watched->problem = &work.problem;
            watched->live = live;
            return watched;
        };
        Progress fitProgress = progress;
        fitProgress.cancelled = [stop] { return stop->load(); };
        return fitting::fitSpectrum(work.problem, work.options, fitProgress);
    };
    request.onProgress = [this, live = live_](int, int simulations) {
        if (this->panel() == nullptr || live != live_) {
            return;
        }
        double rms = 0.0;
        std::vector<double> model;
        {
            const std::lock_guard lock(live->mutex);
            rms = live->rms;
            model = live->model;
        }
        if (!model.empty()) {
            showModel(model);
        }
        panel_->setText(kStatusLabel, "Fitting\xE2\x80\xA6 rms " + valueText(rms) + ", " +
                                          std::to_string(simulations) + " simulations");
        if (onProgressShown) {
            onProgressShown();
        }
    };
    request.onDone = [this, live = live_](std::optional<fitting::FitResult> result) {
        if (this->panel() == nullptr || live != live_ || !result) {
            return;
        }
        result_ = std::move(result);
        const fitting::FitResult& r = *result_;
        showModel(r.bestFit);
        for (std::size_t j = 0; j < lastJob_->varied.size(); ++j) {
            const auto at = std::find(rows_.begin(), rows_.end(), lastJob_->varied[j]);
            const std::size_t row = static_cast<std::size_t>(at - rows_.begin());
            std::string text = valueText(r.values[j]);
            text += r.determined[j] ? " \xC2\xB1 " + valueText(r.uncertainties[j])
                                    : std::string(" (undetermined)");
            panel_->setText(rowControl(row, kResultLabel), text);
        }
        panel_->setText(kStatusLabel, std::string(r.cancelled ? "Stopped" : "Done") + ": rms " +
                                          valueText(r.rms) + " (start " + valueText(r.startRms) +
                                          "), " + std::to_string(r.simulations) + " simulations, " +
                                          valueText(r.seconds) + " s");
    };
    work_.start(*host_, std::move(request));
}

template <class Record>
void FitWindow<Record>::showModel(const std::vector<double>& model) {
    SpectrumTrace& shown = program_.record.*program_.fit.target.simulated;
    const std::size_t n = std::min(model.size(), shown.values.size());
    for (std::size_t i = 0; i < n; ++i) {
        shown.values[i] = static_cast<float>(model[i]);
    }
    host_->requestRepaint();
}

template <class Record>
void FitWindow<Record>::acceptFit(platform::PanelHost& panel) {
    if (!result_ || work_.running()) {
        panel.setText(kRoundedLabel, "No fit to accept yet.");
        toneWithReason(*host_, 1000, 50, "No fit to accept yet.");
        return;
    }
    Record& record = program_.record;
    const auto give = [&](const ParameterDescription<Record>& parameter, double value) {
        if (parameter.controlId != 0) {
            // As typed: the field shows the value in its format and reads it back.
            writeRealField(*host_, parameter.controlId, static_cast<float>(value),
                           parameter.format);
        } else {
            parameter.set(record, value);
        }
    };
    const fitting::FitResult& r = *result_;
    for (std::size_t j = 0; j < lastJob_->varied.size(); ++j) {
        give(*lastJob_->varied[j], r.values[j]);
    }
    for (const auto& tie : lastJob_->ties) {
        give(*tie.follower, r.values[tie.leader]);
    }
    program_.dialog.command(*host_, program_.fit.computeCommand, platform::Notification::clicked);
    // Closing the panel now keeps what the accepted values computed.
    *shownBefore_ = record.*program_.fit.target.simulated;
    const auto& simulated = (record.*program_.fit.target.simulated).values;
    const std::vector<double> shown(
        simulated.begin(),
        simulated.begin() + static_cast<long>(lastJob_->problem.measured.size()));
    const ResidualFit rounded = residualOf(lastJob_->problem.measured, shown,
                                           lastJob_->problem.included, lastJob_->problem.baseline);
    panel.setText(kRoundedLabel, "Accepted: rms of the values as shown " + valueText(rounded.rms) +
                                     " (best " + valueText(r.rms) + ")");
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        panel.setText(rowControl(row, kStartField), valueText(rows_[row]->get(record)));
    }
}

template <class Record>
void FitWindow<Record>::closed() {
    stop_->store(true);
    if (shownBefore_ && host_ != nullptr) {
        program_.record.*program_.fit.target.simulated = *shownBefore_;
        host_->requestRepaint();
    }
    shownBefore_.reset();
}

}  // namespace epr::fitpanel
