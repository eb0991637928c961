#include "shell/field_axis.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace epr {

namespace {

constexpr int kLabelPixelSize = 12;
// Rows between the axis line and the top of the labels.
constexpr int kLabelGap = 4;
constexpr int kMaxDecimals = 3;

// Enough decimals to tell neighbouring ticks apart.
int decimalsForSpacing(double spacing) {
    if (!(spacing > 0.0) || spacing >= 1.0) {
        return 0;
    }
    return std::min(kMaxDecimals, static_cast<int>(std::ceil(-std::log10(spacing))));
}

double drawnSpan(const PlotFrame& frame, const PlotAxis& axis) {
    return static_cast<double>(axis.points) * static_cast<double>(frame.xPerPoint);
}

}  // namespace

std::string fixedText(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    // A value that rounds to zero is written without its sign.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);
    }
    return text;
}

PlotAxis sweepAxis(const SweepSettings& sweep) {
    return {sweep.fieldMin, sweep.fieldMax, usablePointCount(sweep), AxisUnit::gauss};
}

PlotAxis sweepAxis(const SweepSettings& sweep, int points) {
    return {sweep.fieldMin, sweep.fieldMax, points, AxisUnit::gauss};
}

PlotAxis traceAxis(const SweepSettings& sweep, TracePlacement placement) {
    PlotAxis axis = sweepAxis(sweep, placementPoints(sweep, placement));
    if (axis.points > 1) {
        const double step = (axis.last - axis.first) / (axis.points - 1);
        axis.first += placementShift(placement) * step;
        axis.last += placementShift(placement) * step;
    }
    return axis;
}

PlotAxis pointAxis(int points) {
    return {1.0, static_cast<double>(points), points, AxisUnit::point};
}

bool isDrawableAxis(const PlotFrame& frame, const PlotAxis& axis) {
    return axis.points >= 2 && frame.xPerPoint > 0.0f && std::isfinite(axis.first) &&
           std::isfinite(axis.last) && axis.first != axis.last;
}

double axisValueAt(const PlotFrame& frame, const PlotAxis& axis, double x) {
    return axis.first + (axis.last - axis.first) * x / drawnSpan(frame, axis);
}

int pointAtColumn(const PlotFrame& frame, const PlotAxis& axis, int x) {
    if (axis.points < 1 || frame.xPerPoint <= 0.0f || x < 0) {
        return 0;
    }
    const double fraction = static_cast<double>(x) / drawnSpan(frame, axis);
    const long point = std::lround(fraction * (axis.points - 1)) + 1;
    if (point > axis.points) {
        return 0;
    }
    return static_cast<int>(point);
}

long pointNumberAt(const PlotFrame& frame, const PlotAxis& axis, int x) {
    const int point = pointAtColumn(frame, axis, x);
    return point > 0 ? point : std::lround(axisValueAt(frame, axis, x));
}

std::vector<TickLabel> tickLabels(const PlotFrame& frame, const PlotAxis& axis) {
    std::vector<TickLabel> labels;
    if (!isDrawableAxis(frame, axis)) {
        return labels;
    }
    const double spacing = std::abs(axisValueAt(frame, axis, tickX(frame, 1)) -
                                    axisValueAt(frame, axis, tickX(frame, 0)));
    const int decimals = axis.unit == AxisUnit::point ? 0 : decimalsForSpacing(spacing);
    for (int k = 0; k <= kTickIntervals; ++k) {
        const int x = tickX(frame, k);
        const double value = axisValueAt(frame, axis, x);
        if (axis.unit == AxisUnit::point) {
            labels.push_back({x, std::to_string(pointNumberAt(frame, axis, x))});
            continue;
        }
        if (!std::isfinite(value)) {
            return {};
        }
        labels.push_back({x, fixedText(value, decimals)});
    }
    if (axis.unit == AxisUnit::gauss) {
        labels.back().text += " G";
    }
    return labels;
}

void drawFieldLabels(platform::Canvas& canvas, const PlotFrame& frame, const PlotAxis& axis) {
    const int top = axisLine(frame) + kLabelGap;
    for (const TickLabel& label : tickLabels(frame, axis)) {
        platform::TextStyle style{kLabelPixelSize, kAxisColour, platform::HorizontalAlign::centre,
                                  platform::VerticalAlign::top};
        if (label.x == 0) {
            style.horizontal = platform::HorizontalAlign::left;
        } else if (label.x >= frame.screenWidth - 1) {
            style.horizontal = platform::HorizontalAlign::right;
        }
        canvas.drawText(label.x, top, label.text, style);
    }
}

bool FieldLabelSwitch::command(platform::DialogHost& host, int id) {
    if (id != kFieldLabelsCommand) {
        return false;
    }
    shown_ = host.isMenuChecked(kFieldLabelsCommand);
    host.requestRepaint();
    return true;
}

void FieldLabelSwitch::draw(platform::Canvas& canvas, const PlotFrame& frame,
                            const PlotAxis& axis) const {
    if (shown_) {
        drawFieldLabels(canvas, frame, axis);
    }
}

}  // namespace epr
