#pragma once

// What the plot's pixel columns stand for: the field (or point number) that the traces' own
// mapping puts at a column, the labels under the ticks, and the View menu's switch for them.

#include <string>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/frame_rules.hpp"
#include "platform/host.hpp"
#include "platform/resources.hpp"
#include "shell/plot.hpp"
#include "shell/spectrum_trace.hpp"
#include "shell/trace_placement.hpp"

namespace epr {

enum class AxisUnit { gauss, point };

// The axis under the traces: point 1 holds `first`, point `points` holds `last`. A trace of
// `points` points spans points * xPerPoint pixels; columns beyond continue the same line.
struct PlotAxis {
    double first = 0.0;
    double last = 0.0;
    int points = kTraceCapacity;
    AxisUnit unit = AxisUnit::gauss;
};

// The sweep's fields over its usable point count.
PlotAxis sweepAxis(const SweepSettings& sweep);
// A sweep whose points always lie at fieldMin + (i - 1) (fieldMax - fieldMin) / (points - 1),
// whatever the drawn count (the editor's typed axes).
PlotAxis sweepAxis(const SweepSettings& sweep, int points);
// `value` with `decimals` decimals; one that rounds to zero without its sign (an axis number).
std::string fixedText(double value, int decimals);

// The fields at which the physics of a simulated trace's points lies: the sweep's grid moved by
// the program's placement.
PlotAxis traceAxis(const SweepSettings& sweep, TracePlacement placement);

// Point numbers 1 ... points.
PlotAxis pointAxis(int points);

// True when the axis gives finite, distinct values over a drawn span.
bool isDrawableAxis(const PlotFrame& frame, const PlotAxis& axis);

// The axis value at pixel column x (requires isDrawableAxis).
double axisValueAt(const PlotFrame& frame, const PlotAxis& axis, double x);

// The point (1-based) whose column lies nearest to x, or 0 left of point 1 or right of the
// last point.
int pointAtColumn(const PlotFrame& frame, const PlotAxis& axis, int x);

// On an axis of point numbers: the point drawn at column x (beyond the trace, the axis's
// continuation rounded).
long pointNumberAt(const PlotFrame& frame, const PlotAxis& axis, int x);

struct TickLabel {
    int x = 0;
    std::string text;
};

// One label per tick of drawTickAxis, the axis value at its column; the last one carries the
// unit ("4400 G"). Empty when the axis is not drawable.
std::vector<TickLabel> tickLabels(const PlotFrame& frame, const PlotAxis& axis);

// The labels under the tick axis in its colour: the first one starts at its tick, the one at
// the screen's right edge ends there, the others are centred.
void drawFieldLabels(platform::Canvas& canvas, const PlotFrame& frame, const PlotAxis& axis);

// The View menu's entry that switches the labels, the same in every program.
inline constexpr int kFieldLabelsCommand = 30101;
inline constexpr platform::ExtraMenuEntry kFieldLabelsEntry{"&View", "&Field labels",
                                                            kFieldLabelsCommand, true, true};
// "Export Figure..." in the File menu (shell/figure_export.hpp handles it; the command is the
// frame's, so that Ctrl+E reaches it).
inline constexpr platform::ExtraMenuEntry kExportFigureEntry{
    "&File", "Export &Figure\u2026\tCtrl+E", kExportFigureCommand, false, false};
// The File menu's entry that stores the plot's traces beside their field axis
// (shell/field_axis_table.hpp), the same in every program.
inline constexpr int kStoreFieldAxisCommand = 30110;
inline constexpr platform::ExtraMenuEntry kStoreFieldAxisEntry{
    "&File", "S&tore with field axis\xE2\x80\xA6", kStoreFieldAxisCommand};
inline constexpr platform::ExtraMenuEntry kPlotMenuEntries[] = {
    kFieldLabelsEntry, kStoreFieldAxisEntry, kExportFigureEntry};

// The state of that entry in a dialog: labels are shown until the entry is unchecked.
class FieldLabelSwitch {
  public:
    // True when `id` was the entry; the plot is then drawn again with or without labels.
    bool command(platform::DialogHost& host, int id);
    bool shown() const { return shown_; }
    // The labels, when shown.
    void draw(platform::Canvas& canvas, const PlotFrame& frame, const PlotAxis& axis) const;

  private:
    bool shown_ = true;
};

}  // namespace epr
