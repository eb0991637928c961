#include "radicals/corvanel_fit_target.hpp"

#include <string>
#include <string_view>

#include "radicals/corvanel_dialog.hpp"
#include "radicals/corvanel_parameters.hpp"
#include "radicals/corvanel_resources.hpp"
#include "radicals/radical_spectrum.hpp"
#include "shell/frame.hpp"

namespace epr::radicals {

namespace {

// A mixture component enters only with a weight, a splitting only with its nucleus.
std::string inactiveInCorvanel(const CorvanelState& record,
                               const ParameterDescription<CorvanelState>& parameter) {
    const std::string& name = parameter.name;
    const std::size_t dot = name.find('.');
    if (name.size() < 4 || name[0] != 'c' || dot != 2) {
        return {};
    }
    const int component = name[1] - '0';
    const std::string prefix = name.substr(0, 3);
    const std::string_view field = std::string_view(name).substr(3);
    if (component >= 2 && component <= kComponentCount &&
        !(record.ratio[static_cast<std::size_t>(component - 2)] > 0.0f)) {
        return name + " belongs to component " + std::to_string(component) +
               ", which is left out while " + prefix + "ratio is 0";
    }
    if (field.size() >= 2 && field[0] == 'a') {
        const int nucleus = field[1] - '1';
        const int twiceSpin = component == 1 && nucleus >= 0 && nucleus < kMaxNuclei
                                  ? record.twiceSpin[static_cast<std::size_t>(nucleus)]
                              : component >= 2 && component <= kComponentCount && nucleus >= 0 &&
                                      nucleus < kMixtureNuclei
                                  ? record.mixtureTwiceSpin[static_cast<std::size_t>(component - 2)]
                                                           [static_cast<std::size_t>(nucleus)]
                                  : 1;
        if (twiceSpin == 0) {
            return name + " takes no part while " + prefix + "n" + std::string(field.substr(1)) +
                   " is 0 (no nucleus)";
        }
    }
    return {};
}

}  // namespace

const fitting::ProgramFit<CorvanelState>& corvanelFitTarget() {
    static const fitting::ProgramFit<CorvanelState> fit{
        .target = {corvanelParameters,
                   [](CorvanelState& r, const Progress& progress) {
                       (void)progress;
                       radicalSpectrum(r);
                       return Completion::finished;
                   },
                   &CorvanelState::simulatedTrace, kCorvanelPlacement},
        .measured = &CorvanelState::experimentalTrace,
        .computeCommand = kComputeCommand,
        .inactive = inactiveInCorvanel,
    };
    return fit;
}

}  // namespace epr::radicals
