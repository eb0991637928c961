#include "rhombogram/quellary_fit_target.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "rhombogram/quellary_dialog.hpp"
#include "rhombogram/quellary_parameters.hpp"
#include "rhombogram/quellary_resources.hpp"
#include "rhombogram/rhombicity_spectra.hpp"
#include "shell/frame.hpp"

namespace epr::rhombogram {

namespace {

using Described = ParameterDescription<QuellaryState>;

const Described& named(std::string_view name) {
    return *findParameter<QuellaryState>(quellaryParameters(), name);
}

// E/D has no control of its own: the window sets it by the up-down's step, n / 1000, the last
// step exactly 1/3.
std::optional<fitting::StandIn<QuellaryState>> rhombicityThroughItsUpDown(
    const Described& parameter, double value) {
    static const Described& rhombicity = named("rhombicity");
    static const Described& step = named("rhombicityStep");
    if (&parameter != &rhombicity) {
        return std::nullopt;
    }
    const double clamped = std::clamp(value, 0.0, static_cast<double>(kMaxRhombicity));
    int nearest = static_cast<int>(std::lround(clamped * 1000.0));
    nearest = std::clamp(nearest, 0, kLastRhombicityStep);
    if (std::fabs(clamped - rhombicityAtStep(kLastRhombicityStep)) <
        std::fabs(clamped - rhombicityAtStep(nearest))) {
        nearest = kLastRhombicityStep;
    }
    char note[160];
    std::snprintf(note, sizeof note, "E/D %.4f is set by the up-down's nearest step, %d: E/D %.4f",
                  value, nearest, static_cast<double>(rhombicityAtStep(nearest)));
    return fitting::StandIn<QuellaryState>{&step, static_cast<double>(nearest), note};
}

// D and the temperature are the exact model's; the effective g-values take D as 100 cm-1.
std::string inactiveInQuellary(const QuellaryState& record, const Described& parameter) {
    static const Described& d = named("dValue");
    static const Described& temperature = named("temperature");
    if ((&parameter == &d || &parameter == &temperature) && record.model != QuellaryModel::exact) {
        return parameter.name + " takes part only in the exact model";
    }
    return {};
}

}  // namespace

const fitting::ProgramFit<QuellaryState>& quellaryFitTarget() {
    static const fitting::ProgramFit<QuellaryState> fit{
        .target = {quellaryParameters,
                   [](QuellaryState& r, const Progress& progress) {
                       (void)progress;
                       updateEffectiveGValues(r);
                       sumSpectrum(r);
                       return Completion::finished;
                   },
                   &QuellaryState::simulatedTrace, kQuellaryPlacement},
        .measured = &QuellaryState::experimentalTrace,
        .computeCommand = kUpdateSpectrum,
        // gReal scales effective g-values up to ten times its own: the sweep does not bound it.
        .inactive = inactiveInQuellary,
        .gValuesPlaceLines = false,
        .standIn = rhombicityThroughItsUpDown,
    };
    return fit;
}

}  // namespace epr::rhombogram
