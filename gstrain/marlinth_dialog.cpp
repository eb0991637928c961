#include "gstrain/marlinth_dialog.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "gstrain/marlinth_parameters.hpp"
#include "gstrain/marlinth_resources.hpp"
#include "gstrain/strain_kernel.hpp"
#include "importers/measured_loading.hpp"
#include "shell/cursor_readout.hpp"
#include "shell/described_fields.hpp"
#include "shell/file_commands.hpp"
#include "shell/flat_spectrum.hpp"
#include "shell/frame.hpp"
#include "shell/plot_menu_commands.hpp"
#include "shell/plot_scaling.hpp"
#include "shell/plot_scaling_bars.hpp"
#include "shell/powder_menu.hpp"
#include "shell/progress_bar_range.hpp"
#include "shell/status_line.hpp"

namespace epr::gstrain {

namespace {

constexpr PlotScalingControls kScalingControls{kBlowupTrackBar, kBlowupEdit, kOffsetTrackBar,
                                               kOffsetEdit};

}  // namespace

MarlinthDialog::MarlinthDialog() : parameters_(std::make_unique<MarlinthParameters>()) {}

void MarlinthDialog::init(platform::DialogHost& host) {
    MarlinthParameters& p = *parameters_;
    plotFrame_ = plotFrameFor(host);
    fileDialogs_ = initFileDialogs();

    host.setTrackBarRange(kBlowupTrackBar, kScalingBarLow, kScalingBarHigh);
    host.setTrackBarRange(kOffsetTrackBar, kScalingBarLow, kScalingBarHigh);
    p.sweep.pointCount = kTraceCapacity;
    writeStartFields(host);
}

void MarlinthDialog::writeStartFields(platform::DialogHost& host) {
    MarlinthParameters& p = *parameters_;
    host.setTrackBarPosition(kBlowupTrackBar, kBlowupBarStart);
    host.setTrackBarPosition(kOffsetTrackBar, kOffsetBarStart);
    // Writing a field also reads it back, so each parameter holds the value as shown; the boxes
    // are set with their flags.
    writeStartValues<MarlinthParameters>(host, marlinthParameters(), p);
    showPowderAverage<MarlinthParameters>(host, marlinthParameters(), p);
}

bool MarlinthDialog::command(platform::DialogHost& host, int id, platform::Notification) {
    MarlinthParameters& p = *parameters_;
    if (handlePlotMenuCommand(host, id, *this, fieldLabels_, figureExport_, fileDialogs_,
                              [this] { return axisTable(); })) {
        return false;
    }
    if (id == kNewCommand) {
        writeStartFields(host);
        return false;
    }
    if (id == kGetExpSpectrum) {
        importers::loadMeasuredSpectrumAndSweep<MarlinthParameters>(
            host, fileDialogs_, marlinthParameters(), p.experimentalTrace, p.sweep.pointCount);
    }
    if (id == kStoreSimSpectrum) {
        storeSimulatedSpectrum(host, fileDialogs_, p.simulatedTrace, p.sweep.pointCount);
    }
    // A species box flips its flag; a field is read through its rule (B - min below 100 is
    // stored as 100 with the text kept); typed display settings leave the track bars alone.
    readDescribedControl<MarlinthParameters>(host, marlinthParameters(), p, id);
    if (id == kComputeCommand) {
        computeWithProgress(host);
        return true;
    }
    if (id == kConvergedPowderCommand) {
        readPowderAverage<MarlinthParameters>(host, marlinthParameters(), p);
        if (computed_) {
            computeWithProgress(host);
        }
        return computed_;
    }
    if (id == kResetDisplay) {
        resetDisplay(host);
        return true;
    }
    return false;
}

// The species switched on and their g-values (their widths are in g units; the kernel keeps
// them at least one grid step), and the orientation grid.
std::string marlinthFlatReason(const MarlinthParameters& p) {
    if (auto empty = emptyGridReason(p.thetaSteps, 1)) {
        return *empty;
    }
    std::vector<double> g;
    for (const auto& species : p.species) {
        if (species.enabled == kFlagOn) {
            g.insert(g.end(), {species.gX, species.gY, species.gZ});
        }
    }
    if (g.empty()) {
        return "no species is switched on";
    }
    const FieldSpan lines = resonanceSpan(p.sweep.frequency, g);
    return flatSpectrumReason(p.sweep, {}, lines.low, lines.high);
}

void MarlinthDialog::computeWithProgress(platform::DialogHost& host) {
    MarlinthParameters& p = *parameters_;
    // The menu shows the average the spectrum is computed with, also when the batch set it.
    showPowderAverage<MarlinthParameters>(host, marlinthParameters(), p);
    const auto enabled =
        std::count_if(p.species.begin(), p.species.end(),
                      [](const StrainComponent& c) { return c.enabled == kFlagOn; });
    // The bar holds 16-bit positions: a longer run is shown scaled, still from empty to full.
    const ProgressBarRange bar =
        progressBarRange(static_cast<std::int64_t>(enabled) * p.thetaSteps);
    host.setProgressRange(kProgressBar, 1, bar.last);
    host.setProgressPosition(kProgressBar, 1);
    Progress progress;
    progress.setRange = [this](int first, int last) { watcher_.range(first, last); };
    progress.reach = [this, &host, bar](int stage, int position) {
        host.setProgressPosition(kProgressBar, bar.shown(position));
        watcher_.report(stage, position);
    };
    sumStrainComponents(p, p.simulatedTrace, progress);
    computed_ = true;
    showFlatSpectrum(host, p.simulatedTrace.amplitude == 0.0f, marlinthFlatReason(p));
    host.requestRepaint();
}

void MarlinthDialog::resetDisplay(platform::DialogHost& host) {
    MarlinthParameters& p = *parameters_;
    resetPlotScaling(host, kScalingControls, p.plotBlowup, p.plotOffset);
}

bool MarlinthDialog::scroll(platform::DialogHost& host, int) {
    MarlinthParameters& p = *parameters_;
    followPlotScalingBars(host, kScalingControls, p.plotBlowup, p.plotOffset);
    return true;
}

// A file named on the command line is loaded through this button, as a person would load it.
int MarlinthDialog::openFileCommand() const {
    return kGetExpSpectrum;
}

void MarlinthDialog::paint(platform::DialogHost&, platform::Canvas& canvas) {
    const MarlinthParameters& p = *parameters_;
    const int n = usablePointCount(p.sweep);
    const PlotScaling scaling{p.plotBlowup, p.plotOffset};
    drawTickAxis(canvas, plotFrame_);
    fieldLabels_.draw(canvas, plotFrame_, sweepAxis(p.sweep));
    drawTrace(canvas, plotFrame_, p.simulatedTrace.first(n), kSimulatedColour, scaling);
    if (p.experimentalTrace.amplitude > 0.0f) {
        drawTrace(canvas, plotFrame_, p.experimentalTrace.first(n), kExperimentalColour, scaling);
    }
}

FigureContent MarlinthDialog::figureContent() const {
    const MarlinthParameters& p = *parameters_;
    const int n = usablePointCount(p.sweep);
    return simulatorFigure(
        "Marlinth",
        parameterCaption<MarlinthParameters>(
            marlinthParameters(), p, {"s1.gX", "s1.gY", "s1.gZ", "residualWidth", "frequency"}),
        sweepAxis(p.sweep), p.sweep.frequency, p.simulatedTrace, p.experimentalTrace, n);
}

bool MarlinthDialog::drawFigure(platform::Canvas& canvas, const platform::FigureOptions& options) {
    epr::drawFigure(canvas, figureContent(), options);
    return true;
}

void MarlinthDialog::mouseOverPlot(platform::DialogHost& host,
                                   std::optional<platform::PlotPoint> point) {
    const MarlinthParameters& p = *parameters_;
    const int n = usablePointCount(p.sweep);
    const ReadoutTrace traces[] = {
        {"sim", p.simulatedTrace.first(n)},
        {"exp", p.experimentalTrace.amplitude > 0.0f ? p.experimentalTrace.first(n)
                                                     : std::span<const float>{}},
    };
    showCursorReadout(host, plotFrame_, sweepAxis(p.sweep), p.sweep.frequency, point, traces);
}

AxisTable MarlinthDialog::axisTable() const {
    const MarlinthParameters& p = *parameters_;
    return simulatorAxisTable(sweepAxis(p.sweep), p.simulatedTrace, p.experimentalTrace,
                              usablePointCount(p.sweep));
}

}  // namespace epr::gstrain
