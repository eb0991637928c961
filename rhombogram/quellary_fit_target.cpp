#include "rhombogram/quellary_fit_target.hpp"

#include "rhombogram/quellary_dialog.hpp"
#include "rhombogram/quellary_parameters.hpp"
#include "rhombogram/quellary_resources.hpp"
#include "rhombogram/rhombicity_spectra.hpp"
#include "shell/frame.hpp"

namespace epr::rhombogram {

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
    };
    return fit;
}

}  // namespace epr::rhombogram
