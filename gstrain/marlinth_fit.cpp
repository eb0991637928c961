#include "gstrain/marlinth_fit.hpp"
#include "gstrain/marlinth_fit_target.hpp"

#include "gstrain/marlinth_dialog.hpp"
#include "gstrain/marlinth_parameters.hpp"
#include "gstrain/marlinth_resources.hpp"
#include "gstrain/strain_kernel.hpp"
#include "shell/frame.hpp"

namespace epr::gstrain {

const batch::FitEntry& marlinthFit() {
    static const batch::FitEntry entry = batch::fitEntry<MarlinthParameters>({
        .name = "marlinth",
        .resources = marlinthResources,
        .makeDialog = [] { return std::make_unique<MarlinthDialog>(); },
        .record = [](platform::DialogProcedure& dialog) -> MarlinthParameters& {
            return static_cast<MarlinthDialog&>(dialog).parameters();
        },
        .fit = marlinthFitTarget(),
    });
    return entry;
}

}  // namespace epr::gstrain
