#include "gstrain/marlinth_fit_target.hpp"

#include "gstrain/marlinth_dialog.hpp"
#include "gstrain/marlinth_parameters.hpp"
#include "gstrain/marlinth_resources.hpp"
#include "gstrain/strain_kernel.hpp"
#include "shell/frame.hpp"

namespace epr::gstrain {

const fitting::ProgramFit<MarlinthParameters>& marlinthFitTarget() {
    static const fitting::ProgramFit<MarlinthParameters> fit{
        .target = {marlinthParameters,
                   [](MarlinthParameters& r, const Progress& progress) {
                       return sumStrainComponents(r, r.simulatedTrace, progress);
                   },
                   &MarlinthParameters::simulatedTrace, kMarlinthPlacement},
        .measured = &MarlinthParameters::experimentalTrace,
        .computeCommand = kComputeCommand,
    };
    return fit;
}

}  // namespace epr::gstrain
