#include "integerspin/dunmerrow_dialog.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "importers/measured_loading.hpp"
#include "integerspin/doublet_simulation.hpp"
#include "integerspin/dunmerrow_parameters.hpp"
#include "integerspin/dunmerrow_resources.hpp"
#include "shell/cursor_readout.hpp"
#include "shell/described_fields.hpp"
#include "shell/file_commands.hpp"
#include "shell/flat_spectrum.hpp"
#include "shell/frame.hpp"
#include "shell/plot_menu_commands.hpp"
#include "shell/powder_menu.hpp"
#include "shell/status_line.hpp"

namespace epr::integerspin {

namespace {

const ParameterDescription<DoubletParameters>& intensityLawParameter() {
    return *findParameter<DoubletParameters>(dunmerrowParameters(), kIntensityLawName);
}

bool textbookLaw(const DoubletParameters& p) {
    return intensityLawParameter().get(p) == static_cast<double>(IntensityLaw::textbook);
}

// The menu's check mark from the record's law, also when the batch set it.
void showIntensityLaw(platform::DialogHost& host, const DoubletParameters& p) {
    host.setMenuChecked(kTextbookLawCommand, textbookLaw(p));
}

// The record's law from the check mark, as the entry was chosen.
void readIntensityLaw(const platform::DialogHost& host, DoubletParameters& p) {
    const auto& parameter = intensityLawParameter();
    parameter.set(p, parameter
                         .choiceNamed(host.isMenuChecked(kTextbookLawCommand) ? kTextbookLawName
                                                                              : kOwnLawName)
                         ->value);
}

}  // namespace

DunmerrowDialog::DunmerrowDialog() : parameters_(std::make_unique<DoubletParameters>()) {}

// The width of the splitting distribution, and the resonance along z, above which every line
// lies.
std::string dunmerrowFlatReason(const DoubletParameters& p) {
    const double g[] = {p.gParallel};
    const FieldSpan lowest = resonanceSpan(p.sweep.frequency, g);
    const double widths[] = {p.splittingWidth};
    return flatSpectrumReason(p.sweep, widths, lowest.low,
                              std::max<double>(lowest.high, p.sweep.fieldMax));
}

void DunmerrowDialog::init(platform::DialogHost& host) {
    DoubletParameters& p = *parameters_;
    plotFrame_ = plotFrameFor(host, kDunmerrowZeroFraction);
    fileDialogs_ = initFileDialogs();

    p.sweep.pointCount = kTraceCapacity;
    writeStartFields(host);
}

void DunmerrowDialog::writeStartFields(platform::DialogHost& host) {
    DoubletParameters& p = *parameters_;
    // Writing a field also reads it back, so each parameter holds the value as shown.
    writeStartValues<DoubletParameters>(host, dunmerrowParameters(), p);
    showPowderAverage<DoubletParameters>(host, dunmerrowParameters(), p);
    showIntensityLaw(host, p);
}

void DunmerrowDialog::simulate(platform::DialogHost& host) {
    DoubletParameters& p = *parameters_;
    // The menu shows the average the spectra are computed with, also when the batch set it.
    showPowderAverage<DoubletParameters>(host, dunmerrowParameters(), p);
    showIntensityLaw(host, p);
    simulateDoubletDualMode(p, p.parallelTrace, p.normalTrace, watcher_);
    computed_ = true;
    showFlatSpectrum(host, p.parallelTrace.amplitude == 0.0f, dunmerrowFlatReason(p));
    host.requestRepaint();
}

void DunmerrowDialog::loadMeasured(platform::DialogHost& host, SpectrumTrace& trace, int& length) {
    // The count stays 0 unless the file is accepted; a refused file changes nothing.
    int loaded = 0;
    importers::loadMeasuredSpectrumAndSweep<DoubletParameters>(
        host, fileDialogs_, dunmerrowParameters(), trace, loaded);
    if (loaded > 0) {
        parameters_->sweep.pointCount = loaded;
        length = loaded;
    }
}

bool DunmerrowDialog::command(platform::DialogHost& host, int id,
                              platform::Notification notification) {
    DoubletParameters& p = *parameters_;
    if (handlePlotMenuCommand(host, id, *this, fieldLabels_, figureExport_, fileDialogs_,
                              [this] { return axisTable(); })) {
        return false;
    }
    switch (id) {
        case kNewCommand:
            writeStartFields(host);
            return false;
        case kGetParallelExpFile:
            loadMeasured(host, p.parallelExperimental, parallelMeasuredLength_);
            return false;
        case kGetNormalExpFile:
            loadMeasured(host, p.normalExperimental, normalMeasuredLength_);
            return false;
        case kStoreParallelSimFile:
            storeSimulatedSpectrum(host, fileDialogs_, p.parallelTrace, p.sweep.pointCount);
            return false;
        case kStoreNormalSimFile:
            storeSimulatedSpectrum(host, fileDialogs_, p.normalTrace, p.sweep.pointCount);
            return false;
        default:
            break;
    }
    // A step count the grid cannot follow is refused with the tone, once when it is committed;
    // the previous count stays.
    switch (readDescribedControl<DoubletParameters>(host, dunmerrowParameters(), p, id)) {
        case FieldRead::none:
            break;
        case FieldRead::coerced:
            if (notification == platform::Notification::changed) {
                errorBeep(host, host.fieldMark(id));
            }
            return false;
        case FieldRead::kept:
        case FieldRead::stored:
            return false;
    }
    if (id == kComputeCommand) {
        simulate(host);
        return true;
    }
    if (id == kConvergedPowderCommand) {
        readPowderAverage<DoubletParameters>(host, dunmerrowParameters(), p);
        if (computed_) {
            simulate(host);
        }
        return computed_;
    }
    if (id == kTextbookLawCommand) {
        readIntensityLaw(host, p);
        if (computed_) {
            simulate(host);
        }
        return computed_;
    }
    return false;
}

// A file named on the command line is loaded through this button, as a person would load it.
int DunmerrowDialog::openFileCommand() const {
    return kGetParallelExpFile;
}

void DunmerrowDialog::paint(platform::DialogHost&, platform::Canvas& canvas) {
    const DoubletParameters& p = *parameters_;
    const int n = usablePointCount(p.sweep);
    drawTickAxis(canvas, plotFrame_);
    fieldLabels_.draw(canvas, plotFrame_, sweepAxis(p.sweep));
    drawTrace(canvas, plotFrame_, p.parallelTrace.first(n), kParallelColour);
    drawTrace(canvas, plotFrame_, p.normalTrace.first(n), kNormalColour);
    // A measured trace ends where its file ended, also when the other file set a larger count.
    if (p.parallelExperimental.amplitude > 0.0f) {
        drawTrace(canvas, plotFrame_,
                  p.parallelExperimental.first(std::min(n, parallelMeasuredLength_)),
                  kParallelMeasuredColour);
    }
    if (p.normalExperimental.amplitude > 0.0f) {
        drawTrace(canvas, plotFrame_,
                  p.normalExperimental.first(std::min(n, normalMeasuredLength_)),
                  kNormalMeasuredColour);
    }
}

FigureContent DunmerrowDialog::figureContent() const {
    const DoubletParameters& p = *parameters_;
    const int n = usablePointCount(p.sweep);
    std::string caption = parameterCaption<DoubletParameters>(
        dunmerrowParameters(), p, {"gParallel", "splittingCentre", "splittingWidth", "frequency"});
    if (textbookLaw(p)) {
        caption += ", textbook intensity law";
    }
    FigureContent content{"Dunmerrow",       std::move(caption), sweepAxis(p.sweep),
                          p.sweep.frequency, kDerivativeTitle,   {}};
    // A measured trace ends where its file ended, as on the screen.
    if (p.parallelExperimental.amplitude > 0.0f) {
        content.traces.push_back(
            {"measured parallel", FigureTraceKind::measured,
             p.parallelExperimental.first(std::min(n, parallelMeasuredLength_))});
    }
    if (p.normalExperimental.amplitude > 0.0f) {
        content.traces.push_back({"measured normal", FigureTraceKind::measured,
                                  p.normalExperimental.first(std::min(n, normalMeasuredLength_))});
    }
    content.traces.push_back(
        {"simulated parallel", FigureTraceKind::simulated, p.parallelTrace.first(n)});
    content.traces.push_back(
        {"simulated normal", FigureTraceKind::simulated, p.normalTrace.first(n)});
    return content;
}

bool DunmerrowDialog::drawFigure(platform::Canvas& canvas, const platform::FigureOptions& options) {
    epr::drawFigure(canvas, figureContent(), options);
    return true;
}

void DunmerrowDialog::mouseOverPlot(platform::DialogHost& host,
                                    std::optional<platform::PlotPoint> point) {
    const DoubletParameters& p = *parameters_;
    const int n = usablePointCount(p.sweep);
    const ReadoutTrace traces[] = {
        {"parallel", p.parallelTrace.first(n)},
        {"normal", p.normalTrace.first(n)},
        {"exp parallel", p.parallelExperimental.amplitude > 0.0f
                             ? p.parallelExperimental.first(std::min(n, parallelMeasuredLength_))
                             : std::span<const float>{}},
        {"exp normal", p.normalExperimental.amplitude > 0.0f
                           ? p.normalExperimental.first(std::min(n, normalMeasuredLength_))
                           : std::span<const float>{}},
    };
    showCursorReadout(host, plotFrame_, sweepAxis(p.sweep), p.sweep.frequency, point, traces);
}

AxisTable DunmerrowDialog::axisTable() const {
    const DoubletParameters& p = *parameters_;
    const int n = usablePointCount(p.sweep);
    const auto measured = [n](const SpectrumTrace& trace, int length) {
        return trace.amplitude > 0.0f ? trace.first(std::min(n, length)) : std::span<const float>{};
    };
    return {sweepAxis(p.sweep),
            {{"simulated_parallel", p.parallelTrace.first(n)},
             {"simulated_normal", p.normalTrace.first(n)},
             {"measured_parallel", measured(p.parallelExperimental, parallelMeasuredLength_)},
             {"measured_normal", measured(p.normalExperimental, normalMeasuredLength_)}}};
}

}  // namespace epr::integerspin
