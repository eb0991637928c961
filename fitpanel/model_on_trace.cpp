#include "fitpanel/model_on_trace.hpp"

#include <algorithm>
#include <cmath>

#include "fitting/linear_model.hpp"
#include "shell/field_axis.hpp"

namespace epr::fitpanel {

std::vector<double> sweepPlacesOfTrace(const SweepSettings& sweep, TracePlacement placement) {
    const PlotAxis axis = traceAxis(sweep, placement);
    const int n = usablePointCount(sweep);
    std::vector<double> places(static_cast<std::size_t>(std::max(axis.points, 0)), 0.0);
    const double step =
        n > 1 ? (static_cast<double>(sweep.fieldMax) - sweep.fieldMin) / (n - 1) : 0.0;
    const double axisStep = axis.points > 1 ? (axis.last - axis.first) / (axis.points - 1) : 0.0;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const double field = axis.first + axisStep * static_cast<double>(i);
        places[i] = step > 0.0 ? (field - sweep.fieldMin) / step : static_cast<double>(i);
    }
    return places;
}

void placeOnTrace(std::span<const double> model, const SweepSettings& sweep,
                  TracePlacement placement, SpectrumTrace& trace) {
    if (model.empty()) {
        return;
    }
    const std::vector<double> places = sweepPlacesOfTrace(sweep, placement);
    const double last = static_cast<double>(model.size() - 1);
    for (std::size_t i = 0; i < places.size() && i < trace.values.size(); ++i) {
        const double at = std::clamp(places[i], 0.0, last);
        const auto below = static_cast<std::size_t>(std::floor(at));
        const std::size_t above = std::min(below + 1, model.size() - 1);
        const double part = at - static_cast<double>(below);
        trace.values[i] = static_cast<float>(model[below] + part * (model[above] - model[below]));
    }
    if (!(trace.amplitude > 0.0f)) {
        trace.amplitude = 1.0f;
    }
}

void applyLinearModel(const fitting::LinearModel& model, const SweepSettings& sweep,
                      TracePlacement placement, SpectrumTrace& trace) {
    const std::vector<double> places = sweepPlacesOfTrace(sweep, placement);
    const int n = usablePointCount(sweep);
    for (std::size_t i = 0; i < places.size() && i < trace.values.size(); ++i) {
        // The point's place -1 ... 1 among the measured points, as the model has it.
        const double x = n > 1 ? 2.0 * places[i] / (n - 1) - 1.0 : 0.0;
        trace.values[i] = static_cast<float>(fitting::modelValue(model, trace.values[i], x));
    }
}

}  // namespace epr::fitpanel
