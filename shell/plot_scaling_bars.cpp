#include "shell/plot_scaling_bars.hpp"

#include "shell/dialog_fields.hpp"
#include "shell/plot_scaling.hpp"

namespace epr {

namespace {

constexpr FieldFormatCode kDisplayCode = 72;

// Writing a field also reads it back, so each setting holds the value as shown.
void showScaling(platform::DialogHost& host, const PlotScalingControls& controls, float blowup,
                 float offset) {
    writeRealField(host, controls.blowupEdit, blowup, kDisplayCode);
    writeRealField(host, controls.offsetEdit, offset, kDisplayCode);
}

}  // namespace

void resetPlotScaling(platform::DialogHost& host, const PlotScalingControls& controls,
                      float& blowup, float& offset) {
    host.setTrackBarPosition(controls.blowupBar, kBlowupBarStart);
    host.setTrackBarPosition(controls.offsetBar, kOffsetBarStart);
    blowup = 1.0f;
    offset = 0.0f;
    showScaling(host, controls, blowup, offset);
    host.requestRepaint();
}

void followPlotScalingBars(platform::DialogHost& host, const PlotScalingControls& controls,
                           float& blowup, float& offset) {
    blowup = blowupAt(host.trackBarPosition(controls.blowupBar));
    offset = offsetAt(host.trackBarPosition(controls.offsetBar));
    showScaling(host, controls, blowup, offset);
    host.requestRepaint();
}

}  // namespace epr
