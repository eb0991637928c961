#include "shell/simulator_scene.hpp"

#include <algorithm>
#include <utility>

#include "shell/cursor_readout.hpp"

namespace epr {

namespace {

// The values from the first that lies on the axis (a trace may begin left of its point 1).
std::span<const float> fromAxisStart(std::span<const float> values, int shift) {
    if (shift >= 0) {
        return values;
    }
    return values.subspan(std::min(values.size(), static_cast<std::size_t>(-shift)));
}

}  // namespace

PlotAxis SimulatorScene::shownAxis() const {
    PlotAxis axis = grid;
    if (simulationShown && axis.points > 1) {
        const double step = (axis.last - axis.first) / (axis.points - 1);
        axis.first += simulationShift * step;
        axis.last += simulationShift * step;
    }
    return axis;
}

int SimulatorScene::shownShift(const SceneTrace& trace) const {
    return trace.shift - (simulationShown ? simulationShift : 0);
}

void paintScene(platform::Canvas& canvas, const PlotFrame& frame, const FieldLabelSwitch& labels,
                const SimulatorScene& scene) {
    drawTickAxis(canvas, frame);
    const PlotAxis shown = scene.shownAxis();
    labels.draw(canvas, frame, shown);
    for (const SceneTrace& trace : scene.traces) {
        if (trace.values.empty()) {
            continue;
        }
        const platform::Pen pen{trace.colour, kTracePenWidth, trace.style};
        if (!trace.axis) {
            drawTrace(canvas, frame, trace.values, pen, scene.scaling);
            continue;
        }
        // On the shown axis, where the trace's own fields lie.
        const double shownStep = (shown.last - shown.first) / std::max(shown.points - 1, 1);
        const double ownStep =
            (trace.axis->last - trace.axis->first) / std::max(trace.axis->points - 1, 1);
        if (shownStep != 0.0) {
            drawTraceAt(canvas, frame, trace.values,
                        (trace.axis->first - shown.first) / shownStep + 1.0, ownStep / shownStep,
                        shown.points, pen, scene.scaling);
        }
    }
    drawSceneLegend(canvas, frame, scene);
}

int legendRows(const SimulatorScene& scene) {
    const auto shown = std::count_if(scene.traces.begin(), scene.traces.end(),
                                     [](const SceneTrace& t) { return !t.values.empty(); });
    // One trace needs no key: its colour and the caption say what it is.
    return shown < 2 ? 0 : static_cast<int>(shown);
}

void drawLegendKey(platform::Canvas& canvas, const PlotFrame& frame, int row,
                   const platform::Pen& pen, std::string_view name) {
    constexpr int kRowHeight = 18;
    constexpr int kLineLength = 30;
    constexpr int kTextGap = 8;
    constexpr int kTextSize = 13;
    constexpr platform::Colour kTextColour{0, 0, 0};
    // Top left: the Fit panel opens over the plot's top right where the screen has no room
    // beside the window.
    constexpr int kLeft = 20;
    const int y = frame.dialogBottom + kRowHeight * (row + 1);
    canvas.setPen(pen);
    canvas.moveTo(kLeft, y);
    canvas.lineTo(kLeft + kLineLength, y);
    canvas.drawText(kLeft + kLineLength + kTextGap, y + kTextSize / 3, name,
                    {kTextSize, kTextColour, platform::HorizontalAlign::left,
                     platform::VerticalAlign::baseline});
}

void drawSceneLegend(platform::Canvas& canvas, const PlotFrame& frame,
                     const SimulatorScene& scene) {
    if (legendRows(scene) == 0) {
        return;
    }
    int row = 0;
    for (const SceneTrace& trace : scene.traces) {
        if (!trace.values.empty()) {
            drawLegendKey(canvas, frame, row++, {trace.colour, kTracePenWidth, trace.style},
                          trace.legend);
        }
    }
}

FigureContent sceneFigure(std::string program, std::string caption, const SimulatorScene& scene) {
    FigureContent content{std::move(program), std::move(caption), scene.shownAxis(),
                          scene.frequency,    kDerivativeTitle,   {}};
    const auto add = [&](FigureTraceKind kind) {
        for (const SceneTrace& trace : scene.traces) {
            if (trace.kind == kind && !trace.values.empty()) {
                content.traces.push_back({std::string(trace.legend), trace.kind,
                                          fromAxisStart(trace.values, scene.shownShift(trace)),
                                          trace.axis});
            }
        }
    };
    if (scene.measuredFirstInFigure) {
        add(FigureTraceKind::measured);
        add(FigureTraceKind::simulated);
    } else {
        add(FigureTraceKind::simulated);
        add(FigureTraceKind::measured);
    }
    return content;
}

void showSceneReadout(platform::DialogHost& host, const PlotFrame& frame,
                      const SimulatorScene& scene, std::optional<platform::PlotPoint> point) {
    std::vector<ReadoutTrace> traces;
    traces.reserve(scene.traces.size());
    for (const SceneTrace& trace : scene.traces) {
        traces.push_back({trace.readout, trace.values, scene.shownShift(trace), trace.axis});
    }
    showCursorReadout(host, frame, scene.shownAxis(), scene.frequency, point, traces);
}

AxisTable sceneAxisTable(const SimulatorScene& scene) {
    AxisTable table{scene.grid, {}};
    for (const SceneTrace& trace : scene.traces) {
        if (!trace.values.empty()) {
            table.columns.push_back({trace.column, trace.values, trace.shift, trace.axis});
        }
    }
    return table;
}

}  // namespace epr
