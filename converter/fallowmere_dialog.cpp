#include "converter/fallowmere_dialog.hpp"

#include <algorithm>
#include <string>

#include "converter/conversion_commands.hpp"
#include "converter/derived_traces.hpp"
#include "converter/fallowmere_parameters.hpp"
#include "converter/fallowmere_resources.hpp"
#include "converter/master_file.hpp"
#include "importers/measured_loading.hpp"
#include "shell/cursor_readout.hpp"
#include "shell/described_fields.hpp"
#include "shell/dialog_fields.hpp"
#include "shell/file_commands.hpp"
#include "shell/frame.hpp"
#include "shell/plot_menu_commands.hpp"
#include "shell/reason_text.hpp"
#include "shell/status_line.hpp"

namespace epr::converter {

namespace {

constexpr int kPointsFoundWidth = 4;

// A limit box number as a point index, kept a little beyond both ends so that the limit rules
// clamp it without overflow.
int limitIndex(long long boxNumber) {
    return static_cast<int>(
        std::clamp(boxNumber + kLimitBoxOffset, 0LL, static_cast<long long>(kConvertedPoints) + 1));
}

void invertMarkerColumn(platform::Canvas& canvas, int x, int top, int bottom) {
    // A window lower than the dialog leaves no room for the line.
    if (bottom > top) {
        canvas.invertRect(x, top, kMarkerWidth, bottom - top);
    }
}

// The converted trace's axis: the master file's field axis over the 1024 points (resampling keeps
// the first and the last point), else point numbers.
// Above any microwave frequency in use, and well inside single precision.
constexpr float kLargestFrequency = 1.0e7f;

PlotAxis convertedAxis(const ConverterState& s) {
    if (const auto& axis = s.convertedAxis) {
        return {axis->firstGauss, axis->lastGauss, kConvertedPoints, AxisUnit::gauss};
    }
    return pointAxis(kConvertedPoints);
}

}  // namespace

FallowmereDialog::FallowmereDialog() : state_(std::make_unique<ConverterState>()) {}

void FallowmereDialog::init(platform::DialogHost& host) {
    ConverterState& s = *state_;
    s.masterOpen = false;
    s.convertedDrawable = false;
    s.conversionDone = false;
    plotFrame_ = plotFrameFor(host);
    fileDialogs_ = initFileDialogs();

    host.setUpDownRange(kSkipLinesUpDown, 0, kSkipLinesUpDownHigh);
    host.setUpDownRange(kLeftLimitUpDown, kLeftLimitUpDownLow, kLeftLimitUpDownHigh);
    host.setUpDownRange(kRightLimitUpDown, kRightLimitUpDownLow, kRightLimitUpDownHigh);
    host.setUpDownRange(kFilterWidthUpDown, kMinFilterWidth, kFilterWidthUpDownHigh);
    writeStartFields(host);

    s.rawRange = 0.0f;
    s.amplitudeFactor = 0.0f;
    s.secondDerivativeRange = 0.0f;
    s.integralRange = 0.0f;
}

void FallowmereDialog::writeStartFields(platform::DialogHost& host) {
    ConverterState& s = *state_;
    // Every parameter takes its start value; the up-downs show them in their boxes (whose change
    // notifications read them back), the limit boxes as the index minus 512.
    for (const auto& parameter : fallowmereParameters()) {
        parameter.set(s, parameter.start);
    }
    host.setChecked(kTwoColumnBox, s.twoColumn != 0);
    host.setUpDownPosition(kSkipLinesUpDown, s.skipLines);
    host.setUpDownPosition(kLeftLimitUpDown, s.leftLimit - kLimitBoxOffset);
    host.setUpDownPosition(kRightLimitUpDown, s.rightLimit - kLimitBoxOffset);
    host.setUpDownPosition(kFilterWidthUpDown, s.filterWidth);
}

bool FallowmereDialog::ran(platform::DialogHost& host, ConverterRefusal refusal) {
    lastRefusal_ = refusal;
    if (refusal == ConverterRefusal::none) {
        return true;
    }
    if (refusal == ConverterRefusal::countOutOfRange) {
        toneWithReason(host, kCountToneHz, kCountToneMs, describe(refusal));
    } else {
        errorBeep(host, describe(refusal));
    }
    return false;
}

void FallowmereDialog::openMaster(platform::DialogHost& host) {
    ConverterState& s = *state_;
    if (const auto chosen = host.chooseFile(platform::FileDialogKind::open, fileDialogs_)) {
        if (const ConverterRefusal refusal = readMasterHead(s, *chosen);
            refusal != ConverterRefusal::none) {
            errorBeep(host, cannotLoadText(*chosen, describe(refusal)));
        } else if (s.openMeasured) {
            importers::showReadingWarnings(host, s.measuredWarnings);
            // A spectrometer's file is read whole at once: the count box shows its points, and
            // the skip count and the two-column box do not apply to it.
            writeIntField(
                host, kPointsFoundEdit,
                static_cast<int>(std::min<std::size_t>(s.openMeasured->size(), kMaxMasterValues)),
                kPointsFoundWidth);
        }
    } else {
        // A cancelled dialog leaves an open master file open.
        errorBeep(host, kNothingLoaded);
    }
    // Whatever the outcome, the conversion may be asked for: it tells what it can read.
    s.masterOpen = true;
    for (std::size_t k = 0; k < kHeadLineEdits.size(); ++k) {
        host.setText(kHeadLineEdits[k], headLineDisplayText(s.headLines[k]));
    }
}

void FallowmereDialog::convert(platform::DialogHost& host) {
    ConverterState& s = *state_;
    const ConverterRefusal refusal = executeConversion(s);
    writeIntField(host, kPointsFoundEdit, s.rawCount, kPointsFoundWidth);
    // A refused reading stops before the conversion, so its one tone is the only one.
    ran(host, refusal);
    host.requestRepaint();
}

void FallowmereDialog::moveMarker(platform::DialogHost& host, Marker& marker, int index) {
    const int x = index * plotFrame_.screenWidth / kConvertedPoints - kMarkerWidth / 2;
    const int top = plotFrame_.dialogBottom;
    const int bottom = host.mainClientHeight();
    // The old column is read inside the drawing: a repaint pending before it runs first and
    // moves both markers to column 0.
    host.drawOnMainWindow([&marker, x, top, bottom](platform::Canvas& canvas) {
        invertMarkerColumn(canvas, marker.x, top, bottom);
        invertMarkerColumn(canvas, x, top, bottom);
        marker.x = x;
    });
}

void FallowmereDialog::readLimitBox(platform::DialogHost& host, int id) {
    ConverterState& s = *state_;
    const bool left = id == kLeftLimitEdit;
    // The box shows a limit as its point less 512.
    const auto inUse = [&s, left] {
        return std::to_string((left ? s.leftLimit : s.rightLimit) - kLimitBoxOffset);
    };
    // Before the first conversion the limit boxes change nothing; text that is not an integer
    // keeps the limit and moves no marker. A box that shows another limit than the one in use
    // says so.
    const auto number = limitBoxNumber(host.text(id));
    if (!s.conversionDone) {
        showFieldReason(host, id,
                        number && std::to_string(*number) == inUse()
                            ? std::string()
                            : "the limits act once a spectrum is converted: keeps " + inUse());
        return;
    }
    if (!number) {
        showFieldReason(host, id, "not a whole number: keeps " + inUse());
        return;
    }
    if (left) {
        setLeftLimit(s, limitIndex(*number));
        moveMarker(host, leftMarker_, s.leftLimit);
    } else {
        setRightLimit(s, limitIndex(*number));
        moveMarker(host, rightMarker_, s.rightLimit);
    }
    showFieldReason(host, id,
                    std::to_string(*number) == inUse()
                        ? std::string()
                        : "adjusted to " + inUse() +
                              (left ? ": the limit lies on the trace, -511 ... 512"
                                    : ": the right limit lies right of the left one, up to 512"));
}

bool FallowmereDialog::command(platform::DialogHost& host, int id, platform::Notification) {
    ConverterState& s = *state_;
    const auto& table = fallowmereParameters();
    if (handlePlotMenuCommand(host, id, *this, fieldLabels_, figureExport_, fileDialogs_,
                              [this] { return axisTable(); })) {
        return false;
    }
    switch (id) {
        case kNewCommand:
            writeStartFields(host);
            return false;
        case kOpenMasterCommand:
            openMaster(host);
            return false;
        case kTwoColumnBox:
        case kSkipLinesEdit:
        case kFilterWidthEdit:
            // The skip count and the filter window as typed (a count outside the skip rule, or
            // text that is not a number, keeps the previous value); the column mode flips.
            readDescribedControl<ConverterState>(host, table, s, id);
            return false;
        case kSaveConvertedCommand:
            storeSimulatedSpectrum(host, fileDialogs_, s.convertedTrace, kConvertedPoints);
            return false;
        case kSaveSecondDerivativeCommand:
            storeSimulatedSpectrum(host, fileDialogs_, s.secondDerivativeTrace, kConvertedPoints);
            return false;
        case kSaveIntegralCommand:
            storeSimulatedSpectrum(host, fileDialogs_, s.integralTrace, kConvertedPoints);
            return false;
        case kLeftLimitEdit:
        case kRightLimitEdit:
            readLimitBox(host, id);
            return false;
        case kConvertCommand:
            // Each conversion needs the master file opened again; without it nothing happens.
            if (!s.masterOpen) {
                return false;
            }
            convert(host);
            return true;
        case kSecondDerivativeCommand:
            if (ran(host, smoothedSecondDerivative(s))) {
                host.requestRepaint();
            }
            return true;
        case kIntegralCommand:
            if (ran(host, integrateConvertedTrace(s))) {
                host.requestRepaint();
            }
            return true;
        case kStraightenCommand:
            if (ran(host, straightenThroughLimits(s))) {
                host.requestRepaint();
            }
            return true;
        default:
            return false;
    }
}

// A file named on the command line is loaded through this button, as a person would load it.
int FallowmereDialog::openFileCommand() const {
    return kOpenMasterCommand;
}

void FallowmereDialog::paint(platform::DialogHost& host, platform::Canvas& canvas) {
    const ConverterState& s = *state_;
    // Both markers go to column 0, where their two inversions cancel: no marker after a repaint.
    const int top = plotFrame_.dialogBottom;
    const int bottom = host.mainClientHeight();
    leftMarker_.x = 0;
    rightMarker_.x = 0;
    invertMarkerColumn(canvas, leftMarker_.x, top, bottom);
    invertMarkerColumn(canvas, rightMarker_.x, top, bottom);

    drawTickAxis(canvas, plotFrame_);
    fieldLabels_.draw(canvas, plotFrame_, convertedAxis(s));
    if (s.convertedDrawable && s.amplitudeFactor > 0.0f) {
        drawTrace(canvas, plotFrame_, s.convertedTrace.first(kConvertedPoints), kConvertedColour);
    }
    if (s.conversionDone) {
        if (s.secondDerivativeRange > 0.0f) {
            drawTrace(canvas, plotFrame_, s.secondDerivativeTrace.first(kConvertedPoints),
                      kSecondDerivativeColour);
        }
        if (s.integralRange > 0.0f) {
            drawTrace(canvas, plotFrame_, s.integralTrace.first(kConvertedPoints), kIntegralColour);
        }
    }
}

FigureContent FallowmereDialog::figureContent() const {
    const ConverterState& s = *state_;
    // The plot's own axis: the file's fields after a conversion, point numbers otherwise.
    const PlotAxis axis = convertedAxis(s);
    const bool integral = s.conversionDone && s.integralRange > 0.0f;
    FigureContent content{"Fallowmere",
                          s.measuredFormat.empty()
                              ? std::string("converted to 1024 points")
                              : s.measuredFormat + " file converted to 1024 points",
                          axis,
                          s.convertedAxis ? s.convertedFrequencyMHz.value_or(0.0) : 0.0,
                          integral ? kIntensityTitle : kDerivativeTitle,
                          {}};
    if (s.convertedDrawable && s.amplitudeFactor > 0.0f) {
        content.traces.push_back(
            {"converted", FigureTraceKind::measured, s.convertedTrace.first(kConvertedPoints)});
    }
    if (s.conversionDone && s.secondDerivativeRange > 0.0f) {
        content.traces.push_back({"2nd derivative", FigureTraceKind::derived,
                                  s.secondDerivativeTrace.first(kConvertedPoints)});
    }
    if (integral) {
        content.traces.push_back(
            {"integral", FigureTraceKind::derived, s.integralTrace.first(kConvertedPoints)});
    }
    return content;
}

bool FallowmereDialog::drawFigure(platform::Canvas& canvas,
                                  const platform::FigureOptions& options) {
    epr::drawFigure(canvas, figureContent(), options);
    return true;
}

void FallowmereDialog::mouseOverPlot(platform::DialogHost& host,
                                     std::optional<platform::PlotPoint> point) {
    const ConverterState& s = *state_;
    const ReadoutTrace traces[] = {
        {"converted", s.convertedDrawable && s.amplitudeFactor > 0.0f
                          ? s.convertedTrace.first(kConvertedPoints)
                          : std::span<const float>{}},
        {"2nd derivative", s.conversionDone && s.secondDerivativeRange > 0.0f
                               ? s.secondDerivativeTrace.first(kConvertedPoints)
                               : std::span<const float>{}},
        {"integral", s.conversionDone && s.integralRange > 0.0f
                         ? s.integralTrace.first(kConvertedPoints)
                         : std::span<const float>{}},
    };
    // The g-value needs the file's frequency; without a usable one (a text file) none is shown.
    const double fileFrequency = s.convertedAxis ? s.convertedFrequencyMHz.value_or(0.0) : 0.0;
    const float frequency =
        fileFrequency > 0.0 && fileFrequency <= static_cast<double>(kLargestFrequency)
            ? static_cast<float>(fileFrequency)
            : 0.0f;
    showCursorReadout(host, plotFrame_, convertedAxis(s), frequency, point, traces);
}

AxisTable FallowmereDialog::axisTable() const {
    const ConverterState& s = *state_;
    const auto shown = [](const SpectrumTrace& trace, bool present) {
        return present ? trace.first(kConvertedPoints) : std::span<const float>{};
    };
    return {
        convertedAxis(s),
        {{"converted", shown(s.convertedTrace, s.convertedDrawable && s.amplitudeFactor > 0.0f)},
         {"second_derivative",
          shown(s.secondDerivativeTrace, s.conversionDone && s.secondDerivativeRange > 0.0f)},
         {"integral", shown(s.integralTrace, s.conversionDone && s.integralRange > 0.0f)}}};
}

}  // namespace epr::converter
