#include "editor/hobbelin_dialog.hpp"

#include <cmath>
#include <cstdio>

#include "editor/hobbelin_parameters.hpp"
#include "editor/hobbelin_resources.hpp"
#include "editor/spectrum_pair.hpp"
#include "editor/spin_counting.hpp"
#include "importers/measured_loading.hpp"
#include "importers/sweep_axis.hpp"
#include "shell/cursor_readout.hpp"
#include "shell/described_fields.hpp"
#include "shell/field_text.hpp"
#include "shell/file_commands.hpp"
#include "shell/frame.hpp"
#include "shell/plot_menu_commands.hpp"
#include "shell/trimmed_text.hpp"

namespace epr::editor {

namespace {

// The g value shows four decimals in a field of 8, the double integral two in exponent form
// in a field of 9.
constexpr int kGValueWidth = 8;
constexpr int kGValueDecimals = 4;
constexpr int kIntegralWidth = 9;
constexpr int kIntegralDecimals = 2;

// A number box written as its format code 10 * width + decimals asks, without blanks around it.
void writeTrimmed(platform::DialogHost& host, int id, float value, int code) {
    host.setText(id, trimmedFixedText(value, code / 10, code % 10));
}

// The value a sweep box holds once `value` is written into it, or nothing when the box cannot
// show it (asterisks).
std::optional<float> shownInBox(float value) {
    return readRealFieldText(trimmedFixedText(value, kSweepFormat / 10, kSweepFormat % 10));
}

}  // namespace

HobbelinDialog::HobbelinDialog() : state_(std::make_unique<EditorState>()) {}

void HobbelinDialog::init(platform::DialogHost& host) {
    EditorState& p = *state_;
    p.masterRequested = false;
    plotFrame_ = plotFrameFor(host);
    fileDialogs_ = initFileDialogs(kHobbelinFileFilter);

    // The up-downs write their positions into their boxes; before the first "Get A spectrum"
    // the boxes' notifications have no effect, so the record takes the points here.
    p.gCursor = kMiddlePoint;
    host.setUpDownRange(kCursorUpDown, kCursorLow, kCursorHigh);
    host.setUpDownPosition(kCursorUpDown, 0);
    p.leftLimit = 1;
    host.setUpDownRange(kLeftUpDown, kLeftLow, kLeftHigh);
    host.setUpDownPosition(kLeftUpDown, kLeftLow);
    p.rightLimit = kEditorPoints;
    host.setUpDownRange(kRightUpDown, kRightLow, kRightHigh);
    host.setUpDownPosition(kRightUpDown, kRightHigh);

    p.commonScale = 0.0f;
    p.slaveScale = 0.0f;
    p.differenceRange = 0.0f;
    p.integralRange = 0.0f;
    p.pointCount = kEditorPoints;
    // Writing a box also reads it back, so each parameter holds the value as shown.
    for (const auto& parameter : hobbelinParameters()) {
        parameter.set(p, parameter.start);
        if (parameter.kind == ParameterKind::real) {
            writeTrimmed(host, parameter.controlId, static_cast<float>(parameter.start),
                         parameter.format);
        }
    }
    p.doubleIntegral = 0.0;
    host.setText(kDoubleIntegralBox,
                 trimmedExponentText(p.doubleIntegral, kIntegralWidth, kIntegralDecimals));
}

void HobbelinDialog::refuse(platform::DialogHost& host, EditorRefusal refusal) {
    lastRefusal_ = refusal;
    errorBeep(host, describe(refusal));
}

bool HobbelinDialog::ran(platform::DialogHost& host, EditorRefusal refusal) {
    if (refusal == EditorRefusal::none) {
        return true;
    }
    refuse(host, refusal);
    return false;
}

void HobbelinDialog::getMaster(platform::DialogHost& host) {
    const auto chosen = host.chooseFile(platform::FileDialogKind::open, fileDialogs_);
    SpectrumFileReading reading;
    if (ran(host, loadMaster(*state_,
                             chosen ? std::optional<std::filesystem::path>(*chosen) : std::nullopt,
                             &reading))) {
        writeFileSweep(host, reading, kMasterFrequencyBox, kMasterFieldMinBox, kMasterFieldMaxBox);
    }
    lastReadReason_ = reading.reason;
    lastReadWarnings_ = reading.warnings;
    // Also after a file that could not be read: the difference and the integral are gone.
    host.requestRepaint();
}

void HobbelinDialog::getSlave(platform::DialogHost& host) {
    if (!hasMaster(*state_)) {
        refuse(host, EditorRefusal::noMaster);
        return;
    }
    const auto chosen = host.chooseFile(platform::FileDialogKind::open, fileDialogs_);
    SpectrumFileReading reading;
    if (ran(host, loadSlave(*state_,
                            chosen ? std::optional<std::filesystem::path>(*chosen) : std::nullopt,
                            &reading))) {
        writeFileSweep(host, reading, kSlaveFrequencyBox, kSlaveFieldMinBox, kSlaveFieldMaxBox);
    }
    lastReadReason_ = reading.reason;
    lastReadWarnings_ = reading.warnings;
    host.requestRepaint();
}

void HobbelinDialog::storeDifferenceCommand(platform::DialogHost& host) {
    if (!(state_->differenceRange > 0.0f)) {
        refuse(host, EditorRefusal::noDifference);
        return;
    }
    const auto chosen = host.chooseFile(platform::FileDialogKind::save, fileDialogs_);
    if (!chosen) {
        refuse(host, EditorRefusal::cancelled);
        return;
    }
    // An existing file is never replaced; no repaint.
    if (ran(host, storeDifference(*state_, *chosen))) {
        showAsteriskNotice(host, state_->differenceTrace.first(state_->pointCount));
    }
}

std::optional<int> HobbelinDialog::pointInBox(const platform::DialogHost& host, int box) const {
    const auto position = readCountField(host, box);
    if (!position || !state_->masterRequested) {
        return std::nullopt;
    }
    return *position + kMiddlePoint;
}

void HobbelinDialog::moveMarker(platform::DialogHost& host, Marker marker, int point) {
    const int x = point * plotFrame_.screenWidth / kEditorPoints - kMarkerWidth / 2;
    const int top = plotFrame_.dialogBottom;
    const int height = host.mainClientHeight() - top;
    int& stored = markerX_[index(marker)];
    // The old column is read when the drawing runs: a pending repaint, run first, puts every
    // marker back to column 0.
    host.drawOnMainWindow([&stored, x, top, height](platform::Canvas& canvas) {
        canvas.invertRect(stored, top, kMarkerWidth, height);
        canvas.invertRect(x, top, kMarkerWidth, height);
    });
    stored = x;
}

void HobbelinDialog::showGValue(platform::DialogHost& host) {
    // No value (box unchanged, no tone) without a usable master sweep or at a field not above 0.
    if (const auto g = gValueAt(*state_, state_->gCursor)) {
        host.setText(kGValueBox, trimmedFixedText(*g, kGValueWidth, kGValueDecimals));
    }
}

void HobbelinDialog::writeFileSweep(platform::DialogHost& host, SpectrumFileReading& reading,
                                    int frequencyBox, int fieldMinBox, int fieldMaxBox) {
    const EditorSweepValues values = editorSweepValues(reading.sweep);
    if (values.frequency) {
        if (shownInBox(*values.frequency)) {
            writeTrimmed(host, frequencyBox, *values.frequency, kSweepFormat);
        } else {
            reading.warnings.push_back("the frequency " + importers::fieldText(*values.frequency) +
                                       " MHz does not show in its box: not used");
        }
    }
    if (values.fieldMin && values.fieldMax) {
        const auto low = shownInBox(*values.fieldMin);
        const auto high = shownInBox(*values.fieldMax);
        if (low && high && *low < *high) {
            writeTrimmed(host, fieldMinBox, *values.fieldMin, kSweepFormat);
            writeTrimmed(host, fieldMaxBox, *values.fieldMax, kSweepFormat);
        } else {
            reading.warnings.push_back("the field axis " + importers::fieldText(*values.fieldMin) +
                                       " ... " + importers::fieldText(*values.fieldMax) +
                                       " G does not show in the sweep boxes: not used");
        }
    }
    importers::showReadingWarnings(host, reading.warnings);
}

void HobbelinDialog::writeSweep(platform::DialogHost& host, const SweepSettings& sweep,
                                int frequencyBox, int fieldMinBox, int fieldMaxBox) {
    // Copied first: each write reads its box back into the record.
    const SweepSettings shown = sweep;
    writeTrimmed(host, frequencyBox, shown.frequency, kSweepFormat);
    writeTrimmed(host, fieldMinBox, shown.fieldMin, kSweepFormat);
    writeTrimmed(host, fieldMaxBox, shown.fieldMax, kSweepFormat);
}

bool HobbelinDialog::command(platform::DialogHost& host, int id,
                             platform::Notification notification) {
    EditorState& p = *state_;
    if (handlePlotMenuCommand(host, id, *this, fieldLabels_, figureExport_, fileDialogs_,
                              [this] { return axisTable(); })) {
        return false;
    }
    switch (id) {
        case kGetMasterButton:
            lastRefusal_ = EditorRefusal::none;
            getMaster(host);
            return true;
        case kGetSlaveButton:
            lastRefusal_ = EditorRefusal::none;
            getSlave(host);
            return true;
        case kStoreDifferenceButton:
            lastRefusal_ = EditorRefusal::none;
            storeDifferenceCommand(host);
            return true;
        default:
            break;
    }
    // The marker boxes are read-only: only their up-downs change them. Taking or losing the
    // focus changes nothing, so it does not move (and so hide) a marker.
    if (id == kCursorBox || id == kLeftBox || id == kRightBox) {
        if (notification != platform::Notification::changed) {
            return false;
        }
        const auto point = pointInBox(host, id);
        if (!point) {
            return false;
        }
        if (id == kCursorBox) {
            setGCursor(p, *point);
            moveMarker(host, Marker::cursor, p.gCursor);
            showGValue(host);
        } else if (id == kLeftBox) {
            setLeftLimit(p, *point);
            moveMarker(host, Marker::left, p.leftLimit);
        } else {
            setRightLimit(p, *point);
            moveMarker(host, Marker::right, p.rightLimit);
        }
        return false;
    }
    if (readDescribedControl<EditorState>(host, hobbelinParameters(), p, id) != FieldRead::none) {
        return false;
    }
    switch (id) {
        case kExchangeButton:
            lastRefusal_ = EditorRefusal::none;
            // A refused exchange leaves the boxes as they were typed.
            if (ran(host, exchangeSpectra(p))) {
                writeSweep(host, p.masterSweep, kMasterFrequencyBox, kMasterFieldMinBox,
                           kMasterFieldMaxBox);
                writeSweep(host, p.slaveSweep, kSlaveFrequencyBox, kSlaveFieldMinBox,
                           kSlaveFieldMaxBox);
                host.requestRepaint();
            }
            return true;
        case kSubtractButton:
            lastRefusal_ = EditorRefusal::none;
            if (ran(host, subtractSlave(p))) {
                host.requestRepaint();
            }
            return true;
        case kIntegrateButton:
            lastRefusal_ = EditorRefusal::none;
            if (ran(host, integrateSpectrum(p))) {
                host.setText(
                    kDoubleIntegralBox,
                    trimmedExponentText(p.doubleIntegral, kIntegralWidth, kIntegralDecimals));
                host.requestRepaint();
            }
            return true;
        case kAdjustButton:
            lastRefusal_ = EditorRefusal::none;
            if (ran(host, adjustSlaveToMaster(p))) {
                writeSweep(host, p.slaveSweep, kSlaveFrequencyBox, kSlaveFieldMinBox,
                           kSlaveFieldMaxBox);
                host.requestRepaint();
            }
            return true;
        default:
            break;
    }
    return false;
}

// A file named on the command line is loaded through this button, as a person would load it.
int HobbelinDialog::openFileCommand() const {
    return kGetMasterButton;
}

void HobbelinDialog::paint(platform::DialogHost& host, platform::Canvas& canvas) {
    const EditorState& p = *state_;
    // Every marker starts again at column 0: three inversions leave that column inverted.
    const int top = plotFrame_.dialogBottom;
    const int height = host.mainClientHeight() - top;
    for (int& x : markerX_) {
        x = 0;
        canvas.invertRect(x, top, kMarkerWidth, height);
    }
    drawTickAxis(canvas, plotFrame_);
    fieldLabels_.draw(canvas, plotFrame_, sweepAxis(p.masterSweep, kEditorPoints));
    const int n = p.pointCount;
    if (p.slaveScale > 0.0f) {
        drawTrace(canvas, plotFrame_, p.slaveTrace.first(n), kSlavePen);
    }
    if (p.commonScale > 0.0f) {
        drawTrace(canvas, plotFrame_, p.masterTrace.first(n), kMasterPen);
    }
    if (p.differenceRange > 0.0f) {
        drawTrace(canvas, plotFrame_, p.differenceTrace.first(n), kDifferencePen);
    }
    if (p.integralRange > 0.0f) {
        drawTrace(canvas, plotFrame_, p.integralTrace.first(n), kIntegralPen);
    }
}

FigureContent HobbelinDialog::figureContent() const {
    const EditorState& p = *state_;
    const int n = p.pointCount;
    char amplitude[32];
    std::snprintf(amplitude, sizeof amplitude, "%.6g", static_cast<double>(p.bAmplitude));
    FigureContent content{
        "Hobbelin",
        p.differenceRange > 0.0f ? std::string("A + k B with k ") + amplitude : std::string(),
        sweepAxis(p.masterSweep, kEditorPoints),
        p.masterSweep.frequency,
        p.integralRange > 0.0f ? kIntensityTitle : kDerivativeTitle,
        {}};
    if (p.commonScale > 0.0f) {
        content.traces.push_back({"A", FigureTraceKind::measured, p.masterTrace.first(n)});
    }
    if (p.slaveScale > 0.0f) {
        content.traces.push_back({"B", FigureTraceKind::measured, p.slaveTrace.first(n)});
    }
    if (p.differenceRange > 0.0f) {
        content.traces.push_back({"A + k B", FigureTraceKind::derived, p.differenceTrace.first(n)});
    }
    if (p.integralRange > 0.0f) {
        content.traces.push_back({"integral", FigureTraceKind::derived, p.integralTrace.first(n)});
    }
    return content;
}

bool HobbelinDialog::drawFigure(platform::Canvas& canvas, const platform::FigureOptions& options) {
    epr::drawFigure(canvas, figureContent(), options);
    return true;
}

void HobbelinDialog::mouseOverPlot(platform::DialogHost& host,
                                   std::optional<platform::PlotPoint> point) {
    const EditorState& p = *state_;
    const int n = p.pointCount;
    const ReadoutTrace traces[] = {
        {"A", p.commonScale > 0.0f ? p.masterTrace.first(n) : std::span<const float>{}},
        {"B", p.slaveScale > 0.0f ? p.slaveTrace.first(n) : std::span<const float>{}},
        {"A-B", p.differenceRange > 0.0f ? p.differenceTrace.first(n) : std::span<const float>{}},
        {"integral", p.integralRange > 0.0f ? p.integralTrace.first(n) : std::span<const float>{}},
    };
    showCursorReadout(host, plotFrame_, sweepAxis(p.masterSweep, kEditorPoints),
                      p.masterSweep.frequency, point, traces);
}

AxisTable HobbelinDialog::axisTable() const {
    const EditorState& p = *state_;
    const auto shown = [&p](const SpectrumTrace& trace, float presence) {
        return presence > 0.0f ? trace.first(p.pointCount) : std::span<const float>{};
    };
    // Without a rising master sweep (none given, or the file's axis left out) the points are
    // numbered rather than all given the field 0.
    const SweepSettings& sweep = p.masterSweep;
    const bool rising = std::isfinite(sweep.fieldMin) && std::isfinite(sweep.fieldMax) &&
                        sweep.fieldMax > sweep.fieldMin;
    return {rising ? sweepAxis(sweep, kEditorPoints) : pointAxis(kEditorPoints),
            {{"A", shown(p.masterTrace, p.commonScale)},
             {"B", shown(p.slaveTrace, p.slaveScale)},
             {"A-B", shown(p.differenceTrace, p.differenceRange)},
             {"integral", shown(p.integralTrace, p.integralRange)}}};
}

}  // namespace epr::editor
