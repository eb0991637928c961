#include "shell/cursor_readout.hpp"

#include <cmath>
#include <cstdio>

namespace epr {

namespace {

constexpr double kGaussPerMillitesla = 10.0;

void append(std::string& text, const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    text += buffer;
}

// The point (1-based) of `axis` nearest `value`, or 0 beyond its ends by more than half a step.
long nearestPoint(const PlotAxis& axis, double value) {
    if (axis.points < 2 || !(axis.last != axis.first)) {
        return 0;
    }
    const double step = (axis.last - axis.first) / (axis.points - 1);
    const double position = std::round((value - axis.first) / step);
    if (!(position >= 0.0 && position < axis.points)) {
        return 0;
    }
    return static_cast<long>(position) + 1;
}

}  // namespace

std::string cursorReadout(const PlotFrame& frame, const PlotAxis& axis, float frequency,
                          platform::PlotPoint point, std::span<const ReadoutTrace> traces) {
    if (!isDrawableAxis(frame, axis)) {
        return {};
    }
    const double value = axisValueAt(frame, axis, point.x);
    std::string text;
    if (axis.unit == AxisUnit::point) {
        text += "point " + std::to_string(pointNumberAt(frame, axis, point.x));
    } else {
        append(text, "B %.1f G", value);
        append(text, " = %.2f mT", value / kGaussPerMillitesla);
        const double g = static_cast<double>(kResonanceConstant) * frequency / value;
        if (frequency > 0.0f && value > 0.0 && std::isfinite(g)) {
            append(text, "  g %.4f", g);
        }
    }
    const int index = pointAtColumn(frame, axis, point.x);
    for (const ReadoutTrace& trace : traces) {
        long own = static_cast<long>(index) - trace.shift;
        if (trace.axis) {
            own = nearestPoint(*trace.axis, value);
            if (index < 1) {
                continue;
            }
        }
        if (index < 1 || own < 1 || static_cast<std::size_t>(own) > trace.values.size()) {
            continue;
        }
        const float v = trace.values[static_cast<std::size_t>(own - 1)];
        if (!std::isfinite(v)) {
            continue;
        }
        text += "  ";
        text += trace.name;
        append(text, " %.4g", v);
    }
    return text;
}

void showCursorReadout(platform::DialogHost& host, const PlotFrame& frame, const PlotAxis& axis,
                       float frequency, std::optional<platform::PlotPoint> point,
                       std::span<const ReadoutTrace> traces) {
    host.setStatusText(point ? cursorReadout(frame, axis, frequency, *point, traces) : "");
}

}  // namespace epr
