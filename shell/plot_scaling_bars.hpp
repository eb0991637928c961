#pragma once

// The blow-up and offset track bars with their fields, as the programs that enlarge and shift
// their drawing have them.

#include "platform/host.hpp"

namespace epr {

struct PlotScalingControls {
    int blowupBar = 0;
    int blowupEdit = 0;
    int offsetBar = 0;
    int offsetEdit = 0;
};

// "reset": both bars at their start, blow-up 1 and offset 0 in the record and the fields, then
// a repaint.
void resetPlotScaling(platform::DialogHost& host, const PlotScalingControls& controls,
                      float& blowup, float& offset);

// Either bar moved: both settings follow both positions, the fields show them, then a repaint.
void followPlotScalingBars(platform::DialogHost& host, const PlotScalingControls& controls,
                           float& blowup, float& offset);

}  // namespace epr
