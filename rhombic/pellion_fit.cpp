#include "rhombic/pellion_fit.hpp"
#include "rhombic/pellion_fit_target.hpp"

#include "rhombic/pellion_dialog.hpp"
#include "rhombic/pellion_parameters.hpp"
#include "rhombic/pellion_resources.hpp"
#include "rhombic/powder_kernel.hpp"
#include "shell/frame.hpp"

namespace epr::rhombic {

const batch::FitEntry& pellionFit() {
    static const batch::FitEntry entry = batch::fitEntry<PowderParameters>({
        .name = "pellion",
        .resources = pellionResources,
        .makeDialog = [] { return std::make_unique<PellionDialog>(); },
        .record = [](platform::DialogProcedure& dialog) -> PowderParameters& {
            return static_cast<PellionDialog&>(dialog).parameters();
        },
        .fit = pellionFitTarget(),
    });
    return entry;
}

}  // namespace epr::rhombic
