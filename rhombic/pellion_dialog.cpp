#include "rhombic/pellion_dialog.hpp"

#include <cstdlib>

#include "importers/measured_loading.hpp"
#include "rhombic/pellion_parameters.hpp"
#include "rhombic/pellion_resources.hpp"
#include "shell/cursor_readout.hpp"
#include "shell/described_fields.hpp"
#include "shell/file_commands.hpp"
#include "shell/flat_spectrum.hpp"
#include "shell/frame.hpp"
#include "shell/plot_menu_commands.hpp"
#include "shell/powder_menu.hpp"
#include "shell/simulator_axes.hpp"
#include "shell/status_line.hpp"

namespace epr::rhombic {

std::string pellionFlatReason(const PowderParameters& p) {
    if (p.powderAverage == PowderAverage::original) {
        if (auto empty = emptyGridReason(p.thetaSteps, p.phiSteps)) {
            return *empty;
        }
    }
    const double g[] = {p.gZ, p.gY, p.gX};
    const double widths[] = {p.widthZ, p.widthY, p.widthX};
    const FieldSpan lines = resonanceSpan(p.sweep.frequency, g);
    return flatSpectrumReason(p.sweep, widths, lines.low, lines.high);
}

void endProcessOnAbort() {
    std::exit(0);
}

PellionDialog::PellionDialog(AbortHandler onAbort)
    : parameters_(std::make_unique<PowderParameters>()), onAbort_(onAbort) {}

void PellionDialog::init(platform::DialogHost& host) {
    PowderParameters& p = *parameters_;
    abortRequested_ = false;
    plotFrame_ = plotFrameFor(host);
    fileDialogs_ = initFileDialogs();

    p.sweep.pointCount = kTraceCapacity;
    // Writing a field also reads it back, so each parameter holds the value as shown.
    writeStartValues<PowderParameters>(host, pellionParameters(), p);
    showPowderAverage<PowderParameters>(host, pellionParameters(), p);
}

void PellionDialog::simulate(platform::DialogHost& host) {
    PowderParameters& p = *parameters_;
    // The menu shows the average the spectrum is computed with, also when the batch set it.
    showPowderAverage<PowderParameters>(host, pellionParameters(), p);
    Progress progress = watcher_;
    progress.cancelled = [this] { return abortRequested_; };
    if (simulateRhombicPowder(p, p.simulatedTrace, progress) == Completion::cancelled) {
        onAbort_();
        return;
    }
    computed_ = true;
    showFlatSpectrum(host, p.simulatedTrace.amplitude == 0.0f, pellionFlatReason(p));
    host.requestRepaint();
}

bool PellionDialog::command(platform::DialogHost& host, int id, platform::Notification) {
    PowderParameters& p = *parameters_;
    if (handlePlotMenuCommand(host, id, *this, fieldLabels_, figureExport_, fileDialogs_,
                              [this] { return axisTable(); })) {
        return false;
    }
    switch (id) {
        case kGetExpFile:
            importers::loadMeasuredSpectrumAndSweep<PowderParameters>(
                host, fileDialogs_, pellionParameters(), p.experimentalTrace, p.sweep.pointCount);
            return false;
        case kStoreSimFile:
            storeSimulatedSpectrum(host, fileDialogs_, p.simulatedTrace, p.sweep.pointCount);
            return false;
        case kComputeCommand:
            simulate(host);
            return true;
        case kConvergedPowderCommand:
            readPowderAverage<PowderParameters>(host, pellionParameters(), p);
            if (computed_) {
                simulate(host);
            }
            return computed_;
        case kAbort:
            abortRequested_ = true;
            return false;
        default:
            break;
    }
    readDescribedControl<PowderParameters>(host, pellionParameters(), p, id);
    return false;
}

// A file named on the command line is loaded through this button, as a person would load it.
int PellionDialog::openFileCommand() const {
    return kGetExpFile;
}

void PellionDialog::paint(platform::DialogHost&, platform::Canvas& canvas) {
    const PowderParameters& p = *parameters_;
    const int n = usablePointCount(p.sweep);
    drawTickAxis(canvas, plotFrame_);
    fieldLabels_.draw(canvas, plotFrame_,
                      simulatorAxes(p.sweep, kPellionPlacement, p.simulatedTrace).axis);
    drawTrace(canvas, plotFrame_, p.simulatedTrace.first(n), kSimulatedColour);
    if (p.experimentalTrace.amplitude > 0.0f) {
        drawTrace(canvas, plotFrame_, p.experimentalTrace.first(n), kExperimentalColour);
    }
}

FigureContent PellionDialog::figureContent() const {
    const PowderParameters& p = *parameters_;
    return placedSimulatorFigure(
        "Pellion",
        parameterCaption<PowderParameters>(
            pellionParameters(), p, {"gX", "gY", "gZ", "widthX", "widthY", "widthZ", "frequency"}),
        p.sweep, kPellionPlacement, p.simulatedTrace, p.experimentalTrace);
}

bool PellionDialog::drawFigure(platform::Canvas& canvas, const platform::FigureOptions& options) {
    epr::drawFigure(canvas, figureContent(), options);
    return true;
}

void PellionDialog::mouseOverPlot(platform::DialogHost& host,
                                  std::optional<platform::PlotPoint> point) {
    const PowderParameters& p = *parameters_;
    showSimulatorReadout(host, plotFrame_, p.sweep, kPellionPlacement, p.simulatedTrace,
                         p.experimentalTrace, point);
}

AxisTable PellionDialog::axisTable() const {
    const PowderParameters& p = *parameters_;
    return placedSimulatorAxisTable(p.sweep, kPellionPlacement, p.simulatedTrace,
                                    p.experimentalTrace);
}

}  // namespace epr::rhombic
