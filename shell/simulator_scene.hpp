#pragma once

// What a simulator's plot shows at one moment, built once and drawn, read out under the mouse,
// exported as a figure and stored with its field axis from the same description, so that the
// four always agree: the traces in their drawing order with their names and colours, the
// sweep's grid and where each trace's physics lies on it.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/host.hpp"
#include "shell/field_axis.hpp"
#include "shell/field_axis_table.hpp"
#include "shell/figure.hpp"
#include "shell/plot.hpp"
#include "shell/plot_scaling.hpp"

namespace epr {

struct SceneTrace {
    std::string_view readout;  // in the cursor read-out: "sim", "exp parallel"
    std::string_view column;   // in the field-axis table: "simulated", "measured_normal"
    std::string_view legend;   // in the figure's legend: "simulated", "measured parallel"
    FigureTraceKind kind = FigureTraceKind::simulated;
    platform::Colour colour;
    platform::PenStyle style = platform::PenStyle::solid;
    std::span<const float> values;  // as drawn, from point 1; empty: not shown
    // The trace's point i holds the physics of the grid's point i + shift.
    int shift = 0;
    // The trace's own fields where they are not the grid's (a measured trace read on another
    // sweep than the one the simulation was computed on): it is drawn, read out, exported and
    // stored at them.
    std::optional<PlotAxis> axis;
};

struct SimulatorScene {
    PlotAxis grid;                 // the sweep's own grid, over the points the traces span
    int simulationShift = 0;       // the simulated traces' shift
    bool simulationShown = false;  // the labels and the read-out follow the simulation
    float frequency = 0.0f;
    PlotScaling scaling;
    bool measuredFirstInFigure = false;
    std::vector<SceneTrace> traces;  // in drawing order

    // The axis the labels, the read-out and the figure use: the simulation's own fields once
    // one is shown, else the sweep's.
    PlotAxis shownAxis() const;
    // A trace's shift on that axis.
    int shownShift(const SceneTrace& trace) const;
};

// The tick axis, the field labels (when switched on), every trace, and the legend naming the
// traces shown in their colours and pens.
void paintScene(platform::Canvas& canvas, const PlotFrame& frame, const FieldLabelSwitch& labels,
                const SimulatorScene& scene);
// The legend alone, top left below the dialog, when two traces or more are shown.
void drawSceneLegend(platform::Canvas& canvas, const PlotFrame& frame, const SimulatorScene& scene);
// How many rows the legend has: the traces shown, when two or more are, else none.
int legendRows(const SimulatorScene& scene);
// One key of the legend at `row` (0 the top): a short line in `pen` and the name beside it; also
// for a line drawn over the scene (an accepted fit's residual), below the scene's rows.
void drawLegendKey(platform::Canvas& canvas, const PlotFrame& frame, int row,
                   const platform::Pen& pen, std::string_view name);
// The figure: the traces that are shown, each from the first point that lies on the axis.
FigureContent sceneFigure(std::string program, std::string caption, const SimulatorScene& scene);
// The status line's read-out at `point`, or cleared when the mouse left.
void showSceneReadout(platform::DialogHost& host, const PlotFrame& frame,
                      const SimulatorScene& scene, std::optional<platform::PlotPoint> point);
// Every shown trace as a column beside the sweep's grid, each at its own fields.
AxisTable sceneAxisTable(const SimulatorScene& scene);

}  // namespace epr
