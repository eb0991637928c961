#include "radicals/corvanel_dialog.hpp"

#include <cmath>
#include <string>

#include "importers/measured_loading.hpp"
#include "radicals/corvanel_parameters.hpp"
#include "radicals/corvanel_resources.hpp"
#include "radicals/radical_spectrum.hpp"
#include "shell/cursor_readout.hpp"
#include "shell/described_fields.hpp"
#include "shell/file_commands.hpp"
#include "shell/flat_spectrum.hpp"
#include "shell/frame.hpp"
#include "shell/plot_menu_commands.hpp"
#include "shell/simulator_axes.hpp"
#include "shell/status_line.hpp"

namespace epr::radicals {

// The width, and the multiplet of component 1 (its centre and its outermost lines).
std::string corvanelFlatReason(const CorvanelState& p) {
    double spread = 0.0;
    for (std::size_t k = 0; k < p.splitting.size(); ++k) {
        spread += std::fabs(static_cast<double>(p.splitting[k])) * p.twiceSpin[k] / 2.0;
    }
    const double g[] = {p.gValue[0]};
    const FieldSpan centre = resonanceSpan(p.sweep.frequency, g);
    const double widths[] = {p.linewidth};
    return flatSpectrumReason(p.sweep, widths, centre.low - spread, centre.high + spread);
}

namespace {

using Parameter = ParameterDescription<CorvanelState>;

const Parameter& parameterOf(int id) {
    return *parameterWithControl<CorvanelState>(corvanelParameters(), id);
}

// The up-down whose read-only edit is `id`, or 0.
int spinUpDownShownIn(int id) {
    for (const NucleusControls& nucleus : kComponentOneNuclei) {
        if (nucleus.spinEdit == id) {
            return nucleus.spinUpDown;
        }
    }
    for (const auto& component : kMixtureNucleiControls) {
        for (const NucleusControls& nucleus : component) {
            if (nucleus.spinEdit == id) {
                return nucleus.spinUpDown;
            }
        }
    }
    return 0;
}

}  // namespace

CorvanelDialog::CorvanelDialog() : state_(std::make_unique<CorvanelState>()) {}

void CorvanelDialog::setUpSpin(platform::DialogHost& host, int upDown) {
    const Parameter& spin = parameterOf(upDown);
    spin.set(*state_, spin.start);
    host.setUpDownRange(upDown, static_cast<int>(spin.bounds.lower),
                        static_cast<int>(spin.bounds.upper));
    // The position is written into the edit, whose notification reads it back.
    host.setUpDownPosition(upDown, static_cast<int>(spin.start));
}

void CorvanelDialog::init(platform::DialogHost& host) {
    CorvanelState& p = *state_;
    plotFrame_ = plotFrameFor(host);
    fileDialogs_ = initFileDialogs();

    p.sweep.pointCount = kTraceCapacity;
    writeStartFields(host);
}

void CorvanelDialog::writeStartFields(platform::DialogHost& host) {
    CorvanelState& p = *state_;
    for (std::size_t k = 0; k < kMaxNuclei; ++k) {
        setUpSpin(host, kComponentOneNuclei[k].spinUpDown);
        host.setUpDownRange(kNTimesCounters[k].upDown, kNTimesLow, kNTimesHigh);
        host.setUpDownPosition(kNTimesCounters[k].upDown, kNTimesStart);
    }
    for (const auto& component : kMixtureNucleiControls) {
        for (const NucleusControls& nucleus : component) {
            setUpSpin(host, nucleus.spinUpDown);
        }
    }
    // Writing a field also reads it back, so each parameter holds the value as shown. Written
    // in the order the sweep, the splittings, the ratios, the line width and the g-values.
    const auto writeStart = [&](int id) { writeStartValue(host, parameterOf(id), p); };
    for (const int id : {kFieldMinEdit, kFieldMaxEdit, kFrequencyEdit}) {
        writeStart(id);
    }
    for (const NucleusControls& nucleus : kComponentOneNuclei) {
        writeStart(nucleus.splittingEdit);
    }
    for (const auto& component : kMixtureNucleiControls) {
        for (const NucleusControls& nucleus : component) {
            writeStart(nucleus.splittingEdit);
        }
    }
    for (const int id : kRatioEdits) {
        writeStart(id);
    }
    writeStart(kLinewidthEdit);
    for (const int id : kGValueEdits) {
        writeStart(id);
    }
}

bool CorvanelDialog::readSpin(const platform::DialogHost& host, int id) {
    const int upDown = spinUpDownShownIn(id);
    if (upDown == 0) {
        return false;
    }
    if (const auto twiceSpin = readCountField(host, id)) {
        parameterOf(upDown).set(*state_, *twiceSpin);
    }
    return true;
}

bool CorvanelDialog::command(platform::DialogHost& host, int id, platform::Notification) {
    CorvanelState& p = *state_;
    if (handlePlotMenuCommand(host, id, *this, fieldLabels_, figureExport_, fileDialogs_,
                              [this] { return axisTable(); })) {
        return false;
    }
    if (id == kNewCommand) {
        writeStartFields(host);
        return false;
    }
    if (id == kGetExpFile) {
        importers::loadMeasuredSpectrumAndSweep<CorvanelState>(
            host, fileDialogs_, corvanelParameters(), p.experimentalTrace, p.sweep.pointCount);
        return false;
    }
    if (id == kStoreSimFile) {
        storeSimulatedSpectrum(host, fileDialogs_, p.simulatedTrace, p.sweep.pointCount);
        return false;
    }
    if (readSpin(host, id)) {
        return false;
    }
    if (readDescribedControl<CorvanelState>(host, corvanelParameters(), p, id) != FieldRead::none) {
        return false;
    }
    if (id == kComputeCommand) {
        // The merged path is chosen by itself for large multiplets.
        radicalSpectrum(p);
        showFlatSpectrum(host, p.simulatedTrace.amplitude == 0.0f, corvanelFlatReason(p));
        host.requestRepaint();
        return true;
    }
    return false;
}

// A file named on the command line is loaded through this button, as a person would load it.
int CorvanelDialog::openFileCommand() const {
    return kGetExpFile;
}

void CorvanelDialog::paint(platform::DialogHost&, platform::Canvas& canvas) {
    const CorvanelState& p = *state_;
    const int n = usablePointCount(p.sweep);
    drawTickAxis(canvas, plotFrame_);
    fieldLabels_.draw(canvas, plotFrame_,
                      simulatorAxes(p.sweep, kCorvanelPlacement, p.simulatedTrace).axis);
    drawTrace(canvas, plotFrame_, p.simulatedTrace.first(n), kSimulatedColour);
    if (p.experimentalTrace.amplitude > 0.0f) {
        drawTrace(canvas, plotFrame_, p.experimentalTrace.first(n), kExperimentalColour);
    }
}

FigureContent CorvanelDialog::figureContent() const {
    const CorvanelState& p = *state_;
    return placedSimulatorFigure(
        "Corvanel",
        parameterCaption<CorvanelState>(corvanelParameters(), p,
                                        {"c1.g", nonZero("c1.a1"), nonZero("c1.a2"),
                                         nonZero("c1.a3"), "linewidth", "frequency"}),
        p.sweep, kCorvanelPlacement, p.simulatedTrace, p.experimentalTrace);
}

bool CorvanelDialog::drawFigure(platform::Canvas& canvas, const platform::FigureOptions& options) {
    epr::drawFigure(canvas, figureContent(), options);
    return true;
}

void CorvanelDialog::mouseOverPlot(platform::DialogHost& host,
                                   std::optional<platform::PlotPoint> point) {
    const CorvanelState& p = *state_;
    showSimulatorReadout(host, plotFrame_, p.sweep, kCorvanelPlacement, p.simulatedTrace,
                         p.experimentalTrace, point);
}

AxisTable CorvanelDialog::axisTable() const {
    const CorvanelState& p = *state_;
    return placedSimulatorAxisTable(p.sweep, kCorvanelPlacement, p.simulatedTrace,
                                    p.experimentalTrace);
}

}  // namespace epr::radicals
