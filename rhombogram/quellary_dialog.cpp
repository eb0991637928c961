#include "rhombogram/quellary_dialog.hpp"

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "importers/measured_loading.hpp"
#include "rhombogram/quellary_parameters.hpp"
#include "rhombogram/quellary_resources.hpp"
#include "rhombogram/rhombicity_spectra.hpp"
#include "shell/cursor_readout.hpp"
#include "shell/described_fields.hpp"
#include "shell/display_text.hpp"
#include "shell/file_commands.hpp"
#include "shell/flat_spectrum.hpp"
#include "shell/frame.hpp"
#include "shell/model_menu.hpp"
#include "shell/plot_menu_commands.hpp"
#include "shell/powder_menu.hpp"
#include "shell/status_line.hpp"

namespace epr::rhombogram {

namespace {

using Record = QuellaryState;

constexpr std::string_view kDistributedRunningText =
    "computing the distributed spectrum: \"Distributed Spectrum\" again stops it";
constexpr std::string_view kDistributedStoppedText =
    "distributed spectrum stopped: the spectrum shown before is kept";

constexpr const char* kExactTooCostlyReason =
    "no resonance in the sweep, or the exact model stopped: these parameters would take too "
    "long to diagonalise over this sweep";

// E/D is shown with three decimals, exactly 1/3 with four.
constexpr FieldFormatCode kRhombicityCode = 63;
constexpr FieldFormatCode kOneThirdCode = 74;

bool isSpinButton(int id) {
    return id >= kSpin3Radio && id <= kSpin9Radio;
}

}  // namespace

// The width and the effective g-values of the doublets the spin has.
std::string quellaryFlatReason(const QuellaryState& p) {
    std::vector<double> g;
    for (const auto& row : p.doubletGValues.rows) {
        for (const double value : row) {
            if (value != kUnsetGValue) {
                g.push_back(value);
            }
        }
    }
    const FieldSpan lines = resonanceSpan(p.sweep.frequency, g);
    const double widths[] = {p.linewidth};
    SweepSettings sweep = p.sweep;
    sweep.pointCount = kQuellaryPoints;  // the spectra are computed on the whole trace
    const std::string reason = flatSpectrumReason(sweep, widths, lines.low, lines.high);
    if (reason.empty() && p.model == QuellaryModel::exact) {
        return kExactTooCostlyReason;
    }
    return reason;
}

QuellaryDialog::QuellaryDialog() : state_(std::make_unique<QuellaryState>()) {}

void QuellaryDialog::init(platform::DialogHost& host) {
    Record& p = *state_;
    p.sweep.pointCount = kQuellaryPoints;
    plotFrame_ = plotFrameFor(host);
    fileDialogs_ = initFileDialogs(kQuellaryFileFilter);
    host.setUpDownRange(kRhombicityUpDown, 0, kLastRhombicityStep);
    host.setUpDownPosition(kRhombicityUpDown, 0);
    // Writing a field also reads it back, so each parameter holds the value as shown.
    writeStartValues<Record>(host, quellaryParameters(), p);
    showSettings(host);
    showRhombicityAndGValues(host);
    // Built once, before the first command; no spectrum is computed at start.
    buildQuellaryLineTable(p.lineTable);
}

bool QuellaryDialog::command(platform::DialogHost& host, int id, platform::Notification) {
    Record& p = *state_;
    const auto& table = quellaryParameters();
    if (id == kStepBuddyEdit) {
        // The up-down moved and wrote its position into the buddy; the spectrum stays.
        p.rhombicityStep = readIntegerText(host.text(kStepBuddyEdit)).value_or(0);
        p.rhombicity = rhombicityAtStep(p.rhombicityStep);
        showRhombicityAndGValues(host);
        return false;
    }
    if (isSpinButton(id)) {
        stopDistributed();
        readDescribedControl<Record>(host, table, p, id);
        showGValues(host);
        sumSpectrum(p);
        showFlatSpectrum(host, p.simulatedTrace.amplitude == 0.0f, quellaryFlatReason(p));
        host.requestRepaint();
        return true;
    }
    if (id == kStandardDeviationEdit || id == kDistributionStepsEdit) {
        // Integer texts: anything but digits (with sign and blanks) reads as 0.
        const auto* parameter = parameterWithControl<Record>(table, id);
        const std::string text = host.text(id);
        const auto whole = readIntegerText(text);
        storeShown(host, *parameter, p, id, whole.value_or(0), whole.value_or(0));
        if (!whole) {
            const bool blank = text.find_first_not_of(' ') == std::string::npos;
            showFieldReason(host, id,
                            std::string(blank ? "empty" : "not a whole number") + ": uses " +
                                valueInUse(*parameter, p));
        }
        return false;
    }
    if (id == kExactModelCommand) {
        // The rows follow the model at once; the spectrum at its next computation.
        readModel<Record>(host, table, p);
        showSettings(host);
        showGValues(host);
        return true;
    }
    if (id == kConvergedPowderCommand) {
        // Like the model: the next computation uses it.
        readPowderAverage<Record>(host, table, p);
        showSettings(host);
        return false;
    }
    if (id == kGRealEdit || id == kDValueEdit) {
        readDescribedControl<Record>(host, table, p, id);
        showGValues(host);
        return false;
    }
    if (readDescribedControl<Record>(host, table, p, id) != FieldRead::none) {
        return false;
    }
    if (handlePlotMenuCommand(host, id, *this, fieldLabels_, figureExport_, fileDialogs_,
                              [this] { return axisTable(); })) {
        return false;
    }
    switch (id) {
        case kUpdateSpectrum:
            stopDistributed();
            sumSpectrum(p);
            showFlatSpectrum(host, p.simulatedTrace.amplitude == 0.0f, quellaryFlatReason(p));
            host.requestRepaint();
            return true;
        case kDistributedSpectrum:
            distributedSpectrumWithProgress(host);
            return true;
        case kExitCommand:
            host.quit();
            return false;
        case kGetExpFile:
            importers::loadMeasuredSpectrumAndSweep<Record>(
                host, fileDialogs_, quellaryParameters(), p.experimentalTrace, p.sweep.pointCount);
            return false;
        case kSaveSimFile:
            // The whole trace the user sees, whatever the last experimental file held.
            storeSimulatedSpectrum(host, fileDialogs_, p.simulatedTrace, kQuellaryPoints);
            return false;
        default:
            return false;
    }
}

void QuellaryDialog::distributedSpectrumWithProgress(platform::DialogHost& host) {
    if (work_.running()) {
        work_.cancel();
        return;
    }
    const Record& p = *state_;
    const int steps = distributionStepCount(p.distributionSteps);
    host.setProgressRange(kDistributionProgress, 1, steps);
    host.setProgressPosition(kDistributionProgress, 1);
    watcher_.range(1, steps);
    host.setStatusText(kDistributedRunningText);
    using Copy = std::shared_ptr<QuellaryState>;
    WorkRequest<Copy, Copy> request{
        .record = std::make_shared<QuellaryState>(p),
        .compute =
            [](Copy& copy, const Progress& progress) {
                distributedSpectrum(*copy, progress);
                return copy;
            },
        .onRange = {},
        .onProgress =
            [this, &host](int stage, int step) {
                host.setProgressPosition(kDistributionProgress, step);
                watcher_.report(stage, step);
            },
        .onDone =
            [this, &host](const std::optional<Copy>& result) {
                if (host.statusText() == kDistributedRunningText) {
                    host.setStatusText("");
                }
                if (!result) {
                    host.setStatusText(kDistributedStoppedText);
                    return;
                }
                distributedSpectrumDone(host, *result);
            },
    };
    work_.start(host, std::move(request));
}

void QuellaryDialog::distributedSpectrumDone(platform::DialogHost& host,
                                             const std::shared_ptr<QuellaryState>& result) {
    // Only what the computation makes: the fields may have changed meanwhile, and the g-value
    // rows follow the window's own E/D.
    Record& p = *state_;
    p.simulatedTrace = result->simulatedTrace;
    p.unscaledSum = result->unscaledSum;
    p.distributedSum = result->distributedSum;
    p.amplitude = result->amplitude;
    host.setText(kAmplitudeDisplay, exponentText(p.amplitude));
    showFlatSpectrum(host, p.simulatedTrace.amplitude == 0.0f, quellaryFlatReason(p));
    host.requestRepaint();
}

void QuellaryDialog::stopDistributed() {
    if (work_.running()) {
        work_.cancel();
    }
}

void QuellaryDialog::end(platform::DialogHost&) {
    work_.finish();
}

void QuellaryDialog::showSettings(platform::DialogHost& host) {
    const Record& p = *state_;
    showModel<Record>(host, quellaryParameters(), p);
    showPowderAverage<Record>(host, quellaryParameters(), p);
    const bool exact = p.model == QuellaryModel::exact;
    for (const int id :
         {kBoltzmannGroup, kDValueLabel, kDValueEdit, kTemperatureLabel, kTemperatureEdit}) {
        host.setVisible(id, exact);
    }
}

void QuellaryDialog::showRhombicityAndGValues(platform::DialogHost& host) {
    showRhombicity(host);
    showGValues(host);
}

void QuellaryDialog::showRhombicity(platform::DialogHost& host) {
    const float rhombicity = state_->rhombicity;
    writeRealField(host, kRhombicityDisplay, rhombicity,
                   rhombicity == kMaxRhombicity ? kOneThirdCode : kRhombicityCode);
}

void QuellaryDialog::showGValues(platform::DialogHost& host) {
    Record& p = *state_;
    updateEffectiveGValues(p);
    for (int k = 0; k < kMaxDoublets; ++k) {
        const auto& row = p.doubletGValues.rows[static_cast<std::size_t>(k)];
        host.setText(kFirstGRowDisplay + k, gRowText(std::span<const double, 3>(row)));
    }
}

// A file named on the command line is loaded through this button, as a person would load it.
int QuellaryDialog::openFileCommand() const {
    return kGetExpFile;
}

const SimulatorDescription<QuellaryState>& quellaryDescription() {
    static const SimulatorDescription<QuellaryState> description{
        .title = "Quellary",
        .parameters = quellaryParameters,
        .placement = [](const QuellaryState&) { return kQuellaryPlacement; },
        .simulated = {{.trace = &QuellaryState::simulatedTrace, .storeCommand = kSaveSimFile}},
        .measured = {{.trace = &QuellaryState::experimentalTrace, .loadCommand = kGetExpFile}},
        .computeCommand = kUpdateSpectrum,
        .caption = {"twoS", "rhombicity", "gReal", "linewidth", "frequency"},
        .flatReason = quellaryFlatReason,
    };
    return description;
}

// Every trace over the whole sweep: a shorter experimental file leaves zeros beyond it.
void QuellaryDialog::paint(platform::DialogHost&, platform::Canvas& canvas) {
    paintScene(canvas, plotFrame_, fieldLabels_, scene());
}

SimulatorScene QuellaryDialog::scene() const {
    return simulatorScene(quellaryDescription(), *state_);
}

FigureContent QuellaryDialog::figureContent() const {
    const Record& p = *state_;
    std::string caption = simulatorCaption(quellaryDescription(), p);
    if (p.model == QuellaryModel::exact) {
        caption += ", exact model, " + captionValue("dValue", p.exactD, "cm-1") + ", " +
                   captionValue("temperature", p.temperature, "K");
    }
    return sceneFigure("Quellary", std::move(caption), scene());
}

bool QuellaryDialog::drawFigure(platform::Canvas& canvas, const platform::FigureOptions& options) {
    epr::drawFigure(canvas, figureContent(), options);
    return true;
}

void QuellaryDialog::mouseOverPlot(platform::DialogHost& host,
                                   std::optional<platform::PlotPoint> point) {
    showSceneReadout(host, plotFrame_, scene(), point);
}

AxisTable QuellaryDialog::axisTable() const {
    return sceneAxisTable(scene());
}

}  // namespace epr::rhombogram
