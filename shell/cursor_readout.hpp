#pragma once

// The status line's read-out of the plot under the mouse: the field (G and mT), the g-value
// there for the program's frequency, and each trace's value at the point under the cursor.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/canvas.hpp"
#include "platform/host.hpp"
#include "shell/field_axis.hpp"

namespace epr {

// A trace as the read-out names it ("sim", "exp"); a trace not drawn is left out by its
// program (no values). Its point i has its physics at the axis's point i + shift.
struct ReadoutTrace {
    std::string_view name;
    std::span<const float> values;
    int shift = 0;
    // The trace's own fields where they are not the axis's (a measured trace read on another
    // sweep): it is read at its point nearest the field under the cursor.
    std::optional<PlotAxis> axis;
};

// The read-out at column point.x: "B 3000.0 G = 300.00 mT  g 2.2386  sim 0.1234  exp -0.0456".
// g is left out without a positive frequency and field; each trace gives its value at the point
// whose field lies under the cursor, and is left out where it has no finite value there; an axis of
// point numbers reads "point 103". Empty when the axis is not drawable.
std::string cursorReadout(const PlotFrame& frame, const PlotAxis& axis, float frequency,
                          platform::PlotPoint point, std::span<const ReadoutTrace> traces);

// Sets the status line to the read-out at `point`, or clears it when the mouse left the plot.
void showCursorReadout(platform::DialogHost& host, const PlotFrame& frame, const PlotAxis& axis,
                       float frequency, std::optional<platform::PlotPoint> point,
                       std::span<const ReadoutTrace> traces);

}  // namespace epr
