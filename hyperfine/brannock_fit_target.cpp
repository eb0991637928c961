#include "hyperfine/brannock_fit_target.hpp"

#include "hyperfine/brannock_dialog.hpp"
#include "hyperfine/brannock_parameter_table.hpp"
#include "hyperfine/brannock_resources.hpp"
#include "hyperfine/hyperfine_kernel.hpp"
#include "shell/frame.hpp"

namespace epr::hyperfine {

const fitting::ProgramFit<BrannockParameters>& brannockFitTarget() {
    static const fitting::ProgramFit<BrannockParameters> fit{
        .target = {brannockParameters,
                   [](BrannockParameters& r, const Progress& progress) {
                       return updateSpectrum(r, r.simulatedTrace, progress);
                   },
                   &BrannockParameters::simulatedTrace, kBrannockPlacement, brannockPlacement},
        .measured = &BrannockParameters::experimentalTrace,
        .computeCommand = kComputeCommand,
    };
    return fit;
}

}  // namespace epr::hyperfine
