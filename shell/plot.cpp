#include "shell/plot.hpp"

#include <algorithm>
#include <cmath>

namespace epr {

namespace {

constexpr int kLongTick = 25;
constexpr int kShortTick = 15;
// Rows far outside any screen; values beyond are drawn there instead of overflowing.
constexpr double kRowLimit = 1.0e6;

}  // namespace

PlotFrame makePlotFrame(platform::ScreenSize screen, int dialogBottom, float zeroFraction) {
    PlotFrame frame;
    frame.screenWidth = screen.width;
    frame.screenHeight = screen.height;
    frame.dialogBottom = dialogBottom;
    frame.zeroLine =
        (static_cast<int>(zeroFraction * static_cast<float>(screen.height)) + dialogBottom) / 2;
    frame.amplitudeScale = (screen.height - dialogBottom) / 2;
    frame.xPerPoint = static_cast<float>(screen.width) * kPixelsPerPointScale;
    return frame;
}

PlotFrame plotFrameFor(const platform::DialogHost& host, float zeroFraction) {
    return makePlotFrame(host.screenSize(), host.dialogBottom(), zeroFraction);
}

int axisLine(const PlotFrame& frame) {
    return static_cast<int>(kAxisFraction * static_cast<float>(frame.screenHeight));
}

int traceX(const PlotFrame& frame, int point) {
    if (point <= 1) {
        return 0;
    }
    return static_cast<int>(static_cast<float>(point) * frame.xPerPoint + 0.5f) - 1;
}

int traceY(const PlotFrame& frame, float value) {
    const float scaled = static_cast<float>(frame.amplitudeScale) * value + 0.5f;
    const double bounded = std::clamp(static_cast<double>(scaled), -kRowLimit, kRowLimit);
    return frame.zeroLine - static_cast<int>(bounded);
}

int tickX(const PlotFrame& frame, int k) {
    return static_cast<int>(static_cast<float>(k) * static_cast<float>(frame.screenWidth) /
                            static_cast<float>(kTickIntervals));
}

void drawTickAxis(platform::Canvas& canvas, const PlotFrame& frame) {
    canvas.setPen({kAxisColour, kTracePenWidth, platform::PenStyle::solid});
    const int axis = axisLine(frame);
    canvas.moveTo(0, axis);
    for (int k = 0; k <= kTickIntervals; ++k) {
        const int x = tickX(frame, k);
        const bool longTick = k == 0 || k == kTickIntervals / 2 || k == kTickIntervals;
        canvas.moveTo(x, axis);
        canvas.lineTo(x, axis - (longTick ? kLongTick : kShortTick));
    }
}

void drawTrace(platform::Canvas& canvas, const PlotFrame& frame, std::span<const float> values,
               const platform::Pen& pen, PlotScaling scaling) {
    if (values.empty()) {
        return;
    }
    const auto shown = [&](float v) { return scaling.offset + scaling.blowup * v; };
    if (!std::all_of(values.begin(), values.end(),
                     [&](float v) { return std::isfinite(shown(v)); })) {
        return;
    }
    canvas.setPen(pen);
    canvas.moveTo(0, traceY(frame, shown(values[0])));
    for (std::size_t i = 1; i < values.size(); ++i) {
        const int point = static_cast<int>(i) + 1;
        canvas.lineTo(traceX(frame, point), traceY(frame, shown(values[i])));
    }
}

void drawTraceAt(platform::Canvas& canvas, const PlotFrame& frame, std::span<const float> values,
                 double firstPoint, double pointStep, int lastPoint, const platform::Pen& pen,
                 PlotScaling scaling) {
    const auto shown = [&](float v) { return scaling.offset + scaling.blowup * v; };
    if (values.empty() || !std::isfinite(firstPoint) || !std::isfinite(pointStep) ||
        !std::all_of(values.begin(), values.end(),
                     [&](float v) { return std::isfinite(shown(v)); })) {
        return;
    }
    bool started = false;
    canvas.setPen(pen);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double point = firstPoint + pointStep * static_cast<double>(i);
        if (point < 1.0 || point > lastPoint) {
            continue;
        }
        // As traceX, for a point between two of the plot's.
        const int x =
            point <= 1.0 ? 0
                         : static_cast<int>(static_cast<float>(point) * frame.xPerPoint + 0.5f) - 1;
        const int y = traceY(frame, shown(values[i]));
        if (started) {
            canvas.lineTo(x, y);
        } else {
            canvas.moveTo(x, y);
            started = true;
        }
    }
}

void drawTrace(platform::Canvas& canvas, const PlotFrame& frame, std::span<const float> values,
               platform::Colour colour, PlotScaling scaling) {
    drawTrace(canvas, frame, values, {colour, kTracePenWidth, platform::PenStyle::solid}, scaling);
}

}  // namespace epr
