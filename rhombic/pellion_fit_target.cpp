#include "rhombic/pellion_fit_target.hpp"

#include "rhombic/pellion_dialog.hpp"
#include "rhombic/pellion_parameters.hpp"
#include "rhombic/pellion_resources.hpp"
#include "rhombic/powder_kernel.hpp"
#include "shell/frame.hpp"

namespace epr::rhombic {

const fitting::ProgramFit<PowderParameters>& pellionFitTarget() {
    static const fitting::ProgramFit<PowderParameters> fit{
        .target = {pellionParameters,
                   [](PowderParameters& r, const Progress& progress) {
                       return simulateRhombicPowder(r, r.simulatedTrace, progress);
                   },
                   &PowderParameters::simulatedTrace, kPellionPlacement},
        .measured = &PowderParameters::experimentalTrace,
        .computeCommand = kComputeCommand,
    };
    return fit;
}

}  // namespace epr::rhombic
