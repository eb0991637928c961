#include "spinsystem/spinsystem_fit_target.hpp"

#include "shell/frame.hpp"
#include "spinsystem/spinsystem_kernel.hpp"
#include "spinsystem/spinsystem_parameters.hpp"
#include "spinsystem/spinsystem_resources.hpp"

namespace epr::spinsystem {

namespace {

// A nucleus slot's parameters take part only when the slot holds a nucleus; the zero-field
// splitting only for S above 1/2.
std::string inactiveReason(const SpinSystemParameters& r,
                           const ParameterDescription<SpinSystemParameters>& parameter) {
    const std::string& name = parameter.name;
    if ((name == "D" || name == "E") && r.electronSpin <= 0.5) {
        return "S = 1/2 has no zero-field splitting";
    }
    if (name.size() > 2 && name[0] == 'n' && name[1] >= '1' && name[1] <= '4') {
        const auto slot = static_cast<std::size_t>(name[1] - '1');
        if (r.nuclei[slot].isotope == 0 && name.find("Isotope") == std::string::npos) {
            return "nucleus " + std::string(1, name[1]) + " is none";
        }
    }
    return {};
}

}  // namespace

const fitting::ProgramFit<SpinSystemParameters>& spinSystemFitTarget() {
    static const fitting::ProgramFit<SpinSystemParameters> fit{
        .target = {spinSystemParameters,
                   [](SpinSystemParameters& r, const Progress& progress) {
                       return simulateSpinSystem(r, r.simulatedTrace, r.spectrum, progress);
                   },
                   &SpinSystemParameters::simulatedTrace, kSpinSystemPlacement},
        .measured = &SpinSystemParameters::experimentalTrace,
        .computeCommand = kComputeCommand,
        .inactive = inactiveReason,
    };
    return fit;
}

}  // namespace epr::spinsystem
