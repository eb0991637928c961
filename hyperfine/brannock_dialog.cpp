#include "hyperfine/brannock_dialog.hpp"

#include <array>
#include <vector>

#include "hyperfine/brannock_parameter_table.hpp"
#include "hyperfine/brannock_resources.hpp"
#include "hyperfine/hyperfine_kernel.hpp"
#include "importers/measured_loading.hpp"
#include "shell/cursor_readout.hpp"
#include "shell/described_fields.hpp"
#include "shell/file_commands.hpp"
#include "shell/flat_spectrum.hpp"
#include "shell/frame.hpp"
#include "shell/model_menu.hpp"
#include "shell/plot_menu_commands.hpp"
#include "shell/plot_scaling.hpp"
#include "shell/plot_scaling_bars.hpp"
#include "shell/powder_menu.hpp"
#include "shell/progress_bar_range.hpp"
#include "shell/simulator_axes.hpp"
#include "shell/status_line.hpp"

namespace epr::hyperfine {

namespace {

constexpr PlotScalingControls kScalingControls{kBlowupTrackBar, kBlowupEdit, kOffsetTrackBar,
                                               kOffsetEdit};

}  // namespace

// The components that take part, their widths and g-values (the hyperfine lines spread around
// these), and the orientation grid.
std::string brannockFlatReason(const BrannockParameters& p) {
    if (auto empty = emptyGridReason(p.thetaSteps,
                                     p.powderAverage == PowderAverage::original ? p.phiSteps : 1)) {
        return *empty;
    }
    std::vector<double> g;
    std::vector<double> widths;
    for (const auto& c : p.components) {
        if (c.relativeIntensity != 0.0f) {
            g.insert(g.end(), {c.gZ, c.gY, c.gX});
            widths.insert(widths.end(), {c.widthZ, c.widthY, c.widthX});
        }
    }
    if (g.empty()) {
        return "both components have the intensity 0";
    }
    const FieldSpan lines = resonanceSpan(p.sweep.frequency, g);
    const std::string reason = flatSpectrumReason(p.sweep, widths, lines.low, lines.high);
    if (reason.empty() && p.model == BrannockModel::exact) {
        return "the exact model stopped: these parameters would take too long to diagonalise "
               "over this sweep";
    }
    return reason;
}

void checkSpinValue(platform::DialogHost& host, float& spin) {
    if (spinRule(spin, spin).outcome == Coercion::refused) {
        spin = 0.0f;
        toneWithReason(host, kSpinToneHz, kSpinToneMs,
                       "a spin is a multiple of 1/2 in 0 ... 9/2: one that is not is set to 0");
    }
}

BrannockDialog::BrannockDialog() : parameters_(std::make_unique<BrannockParameters>()) {}

void BrannockDialog::init(platform::DialogHost& host) {
    BrannockParameters& p = *parameters_;
    plotFrame_ = plotFrameFor(host);
    fileDialogs_ = initFileDialogs();

    host.setTrackBarRange(kBlowupTrackBar, kScalingBarLow, kScalingBarHigh);
    host.setTrackBarRange(kOffsetTrackBar, kScalingBarLow, kScalingBarHigh);
    p.sweep.pointCount = kTraceCapacity;
    writeStartFields(host);
}

void BrannockDialog::writeStartFields(platform::DialogHost& host) {
    BrannockParameters& p = *parameters_;
    host.setTrackBarPosition(kBlowupTrackBar, kBlowupBarStart);
    host.setTrackBarPosition(kOffsetTrackBar, kOffsetBarStart);
    // Writing a field also reads it back, so each parameter holds the value as shown.
    writeStartValues<BrannockParameters>(host, brannockParameters(), p);
    showSettings(host);
}

void BrannockDialog::showSettings(platform::DialogHost& host) {
    const BrannockParameters& p = *parameters_;
    showPowderAverage<BrannockParameters>(host, brannockParameters(), p);
    showModel<BrannockParameters>(host, brannockParameters(), p);
    const bool exact = p.model == BrannockModel::exact;
    for (const int id : {kMetalNuclearGLabel, kMetalNuclearGEdit1, kMetalNuclearGEdit2}) {
        host.setVisible(id, exact);
    }
}

bool BrannockDialog::command(platform::DialogHost& host, int id, platform::Notification) {
    BrannockParameters& p = *parameters_;
    if (handlePlotMenuCommand(host, id, *this, fieldLabels_, figureExport_, fileDialogs_,
                              [this] { return axisTable(); })) {
        return false;
    }
    if (id == kNewCommand) {
        writeStartFields(host);
        return false;
    }
    if (id == kGetExpFile) {
        importers::loadMeasuredSpectrumAndSweep<BrannockParameters>(
            host, fileDialogs_, brannockParameters(), p.experimentalTrace, p.sweep.pointCount);
    }
    if (id == kStoreSimFile) {
        storeSimulatedSpectrum(host, fileDialogs_, p.simulatedTrace, p.sweep.pointCount);
    }
    // Typed display settings leave the track bars where they are.
    const auto* parameter = parameterWithControl<BrannockParameters>(brannockParameters(), id);
    if (parameter != nullptr &&
        readDescribedControl(host, *parameter, p, id) == FieldRead::coerced &&
        isSpinParameter(*parameter)) {
        toneWithReason(host, kSpinToneHz, kSpinToneMs, host.fieldMark(id));
    }
    // Every command checks all six spins, so a spin typed before is caught whatever control
    // sends the command.
    for (float ComponentParameters::*spin :
         {&ComponentParameters::metalSpin, &ComponentParameters::ligandSpin,
          &ComponentParameters::extraSpin}) {
        for (ComponentParameters& component : p.components) {
            checkSpinValue(host, component.*spin);
        }
    }
    if (id == kComputeCommand) {
        updateSpectrumWithProgress(host);
        return true;
    }
    if (id == kConvergedPowderCommand) {
        readPowderAverage<BrannockParameters>(host, brannockParameters(), p);
        if (computed_) {
            updateSpectrumWithProgress(host);
        }
        return computed_;
    }
    if (id == kExactModelCommand) {
        readModel<BrannockParameters>(host, brannockParameters(), p);
        showSettings(host);
        if (computed_) {
            updateSpectrumWithProgress(host);
        }
        return computed_;
    }
    if (id == kResetDisplay) {
        resetDisplay(host);
        return true;
    }
    return false;
}

void BrannockDialog::updateSpectrumWithProgress(platform::DialogHost& host) {
    BrannockParameters& p = *parameters_;
    // The menu shows the average the spectrum is computed with, also when the batch set it.
    showSettings(host);
    // The bars hold 16-bit positions: a longer grid is shown scaled, still from empty to full.
    const ProgressBarRange rows = progressBarRange(p.thetaSteps);
    for (const int bar : {kProgressBar1, kProgressBar2}) {
        host.setProgressRange(bar, 1, rows.last);
        host.setProgressPosition(bar, 1);
    }
    watcher_.range(1, p.thetaSteps);
    Progress progress;
    progress.reach = [this, &host, rows](int component, int row) {
        host.setProgressPosition(component == 0 ? kProgressBar1 : kProgressBar2, rows.shown(row));
        watcher_.report(component, row);
    };
    updateSpectrum(p, p.simulatedTrace, progress);
    computed_ = true;
    showFlatSpectrum(host, p.simulatedTrace.amplitude == 0.0f, brannockFlatReason(p));
    host.requestRepaint();
}

void BrannockDialog::resetDisplay(platform::DialogHost& host) {
    BrannockParameters& p = *parameters_;
    resetPlotScaling(host, kScalingControls, p.plotBlowup, p.plotOffset);
}

bool BrannockDialog::scroll(platform::DialogHost& host, int) {
    BrannockParameters& p = *parameters_;
    followPlotScalingBars(host, kScalingControls, p.plotBlowup, p.plotOffset);
    return true;
}

// A file named on the command line is loaded through this button, as a person would load it.
int BrannockDialog::openFileCommand() const {
    return kGetExpFile;
}

void BrannockDialog::paint(platform::DialogHost&, platform::Canvas& canvas) {
    const BrannockParameters& p = *parameters_;
    const int n = usablePointCount(p.sweep);
    const PlotScaling scaling{p.plotBlowup, p.plotOffset};
    drawTickAxis(canvas, plotFrame_);
    fieldLabels_.draw(canvas, plotFrame_,
                      simulatorAxes(p.sweep, brannockPlacement(p), p.simulatedTrace).axis);
    drawTrace(canvas, plotFrame_, p.simulatedTrace.first(n), kSimulatedColour, scaling);
    if (p.experimentalTrace.amplitude > 0.0f) {
        drawTrace(canvas, plotFrame_, p.experimentalTrace.first(n), kExperimentalColour, scaling);
    }
}

FigureContent BrannockDialog::figureContent() const {
    const BrannockParameters& p = *parameters_;
    std::string caption = parameterCaption<BrannockParameters>(
        brannockParameters(), p,
        {"c1.gX", "c1.gY", "c1.gZ", nonZero("c1.metalAX"), nonZero("c1.metalAY"),
         nonZero("c1.metalAZ"), "frequency"});
    if (p.model == BrannockModel::exact) {
        caption += ", exact model";
    }
    return placedSimulatorFigure("Brannock", caption, p.sweep, brannockPlacement(p),
                                 p.simulatedTrace, p.experimentalTrace);
}

bool BrannockDialog::drawFigure(platform::Canvas& canvas, const platform::FigureOptions& options) {
    epr::drawFigure(canvas, figureContent(), options);
    return true;
}

void BrannockDialog::mouseOverPlot(platform::DialogHost& host,
                                   std::optional<platform::PlotPoint> point) {
    const BrannockParameters& p = *parameters_;
    showSimulatorReadout(host, plotFrame_, p.sweep, brannockPlacement(p), p.simulatedTrace,
                         p.experimentalTrace, point);
}

AxisTable BrannockDialog::axisTable() const {
    const BrannockParameters& p = *parameters_;
    return placedSimulatorAxisTable(p.sweep, brannockPlacement(p), p.simulatedTrace,
                                    p.experimentalTrace);
}

}  // namespace epr::hyperfine
