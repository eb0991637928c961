#include "gstrain/marlinth_fit_target.hpp"

#include <string>

#include "gstrain/marlinth_dialog.hpp"
#include "gstrain/marlinth_parameters.hpp"
#include "gstrain/marlinth_resources.hpp"
#include "gstrain/strain_kernel.hpp"
#include "shell/frame.hpp"

namespace epr::gstrain {

namespace {

// A species whose box is not ticked adds nothing to the sum.
std::string inactiveInMarlinth(const MarlinthParameters& record,
                               const ParameterDescription<MarlinthParameters>& parameter) {
    for (std::size_t k = 0; k < record.species.size(); ++k) {
        const std::string number = std::to_string(k + 1);
        const std::string prefix = "s" + number + ".";
        if (parameter.name.compare(0, prefix.size(), prefix) == 0 &&
            record.species[k].enabled != kFlagOn) {
            return parameter.name + " belongs to species " + number + ", which is switched off (" +
                   prefix + "enabled)";
        }
    }
    return {};
}

}  // namespace

const fitting::ProgramFit<MarlinthParameters>& marlinthFitTarget() {
    static const fitting::ProgramFit<MarlinthParameters> fit{
        .target = {marlinthParameters,
                   [](MarlinthParameters& r, const Progress& progress) {
                       return sumStrainComponents(r, r.simulatedTrace, progress);
                   },
                   &MarlinthParameters::simulatedTrace, kMarlinthPlacement},
        .measured = &MarlinthParameters::experimentalTrace,
        .computeCommand = kComputeCommand,
        .inactive = inactiveInMarlinth,
    };
    return fit;
}

}  // namespace epr::gstrain
