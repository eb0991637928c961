#pragma once

// The fields a simulator's window attaches to its traces: the labels, the cursor read-out, the
// figure and the stored field axis follow the simulated trace's own fields (its program's
// placement) once a simulation is shown, and give a measured trace the fields of the sweep.
// The traces are drawn as they always were, point over point.

#include <optional>
#include <string>

#include "platform/canvas.hpp"
#include "platform/host.hpp"
#include "shell/field_axis.hpp"
#include "shell/field_axis_table.hpp"
#include "shell/figure.hpp"
#include "shell/plot.hpp"
#include "shell/spectrum_trace.hpp"
#include "shell/trace_placement.hpp"

namespace epr {

// One axis for both traces: the simulated trace's point i lies at the axis's point
// i + simulatedShift, the measured one's at i + measuredShift.
struct SimulatorAxes {
    PlotAxis axis;
    int simulatedShift = 0;
    int measuredShift = 0;
};

// The simulated trace's fields once it holds a simulation (its amplitude above 0), else the
// sweep's, where a measured trace has its points.
SimulatorAxes simulatorAxes(const SweepSettings& sweep, TracePlacement placement,
                            const SpectrumTrace& simulated);

// The status line's read-out at `point` ("sim" and, where one is loaded, "exp"), each trace
// read at the point whose field lies under the cursor.
void showSimulatorReadout(platform::DialogHost& host, const PlotFrame& frame,
                          const SweepSettings& sweep, TracePlacement placement,
                          const SpectrumTrace& simulated, const SpectrumTrace& measured,
                          std::optional<platform::PlotPoint> point);

// simulatorFigure with each trace at its own fields: on the simulated trace's axis a measured
// trace begins with the point that lies on it.
FigureContent placedSimulatorFigure(std::string program, std::string caption,
                                    const SweepSettings& sweep, TracePlacement placement,
                                    const SpectrumTrace& simulated, const SpectrumTrace& measured);

// simulatorAxisTable on the sweep's axis with the simulated trace at its own fields.
AxisTable placedSimulatorAxisTable(const SweepSettings& sweep, TracePlacement placement,
                                   const SpectrumTrace& simulated, const SpectrumTrace& measured);

}  // namespace epr
