#include "shell/simulator_axes.hpp"

#include <algorithm>
#include <span>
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

SimulatorAxes simulatorAxes(const SweepSettings& sweep, TracePlacement placement,
                            const SpectrumTrace& simulated) {
    const int shift = placementShift(placement);
    if (simulated.amplitude > 0.0f) {
        return {traceAxis(sweep, placement), 0, -shift};
    }
    return {sweepAxis(sweep), shift, 0};
}

void showSimulatorReadout(platform::DialogHost& host, const PlotFrame& frame,
                          const SweepSettings& sweep, TracePlacement placement,
                          const SpectrumTrace& simulated, const SpectrumTrace& measured,
                          std::optional<platform::PlotPoint> point) {
    const int n = usablePointCount(sweep);
    const SimulatorAxes axes = simulatorAxes(sweep, placement, simulated);
    const ReadoutTrace traces[] = {
        {"sim", simulated.first(n), axes.simulatedShift},
        {"exp", measured.amplitude > 0.0f ? measured.first(n) : std::span<const float>{},
         axes.measuredShift},
    };
    showCursorReadout(host, frame, axes.axis, sweep.frequency, point, traces);
}

FigureContent placedSimulatorFigure(std::string program, std::string caption,
                                    const SweepSettings& sweep, TracePlacement placement,
                                    const SpectrumTrace& simulated, const SpectrumTrace& measured) {
    const SimulatorAxes axes = simulatorAxes(sweep, placement, simulated);
    FigureContent content =
        simulatorFigure(std::move(program), std::move(caption), axes.axis, sweep.frequency,
                        simulated, measured, usablePointCount(sweep));
    for (FigureTrace& trace : content.traces) {
        trace.values = fromAxisStart(trace.values, trace.kind == FigureTraceKind::measured
                                                       ? axes.measuredShift
                                                       : axes.simulatedShift);
    }
    return content;
}

AxisTable placedSimulatorAxisTable(const SweepSettings& sweep, TracePlacement placement,
                                   const SpectrumTrace& simulated, const SpectrumTrace& measured) {
    return simulatorAxisTable(sweepAxis(sweep), simulated, measured, usablePointCount(sweep),
                              placement);
}

}  // namespace epr
