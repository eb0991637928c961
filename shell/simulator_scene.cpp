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
    labels.draw(canvas, frame, scene.shownAxis());
    for (const SceneTrace& trace : scene.traces) {
        if (!trace.values.empty()) {
            drawTrace(canvas, frame, trace.values, trace.colour, scene.scaling);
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
                                          fromAxisStart(trace.values, scene.shownShift(trace))});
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
        traces.push_back({trace.readout, trace.values, scene.shownShift(trace)});
    }
    showCursorReadout(host, frame, scene.shownAxis(), scene.frequency, point, traces);
}

AxisTable sceneAxisTable(const SimulatorScene& scene) {
    AxisTable table{scene.grid, {}};
    for (const SceneTrace& trace : scene.traces) {
        if (!trace.values.empty()) {
            table.columns.push_back({trace.column, trace.values, trace.shift});
        }
    }
    return table;
}

}  // namespace epr
