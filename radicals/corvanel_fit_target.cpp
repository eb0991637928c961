#include "radicals/corvanel_fit_target.hpp"

#include "radicals/corvanel_dialog.hpp"
#include "radicals/corvanel_parameters.hpp"
#include "radicals/corvanel_resources.hpp"
#include "radicals/radical_spectrum.hpp"
#include "shell/frame.hpp"

namespace epr::radicals {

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
    };
    return fit;
}

}  // namespace epr::radicals
