#include "radicals/corvanel_fit.hpp"
#include "radicals/corvanel_fit_target.hpp"

#include "radicals/corvanel_dialog.hpp"
#include "radicals/corvanel_parameters.hpp"
#include "radicals/corvanel_resources.hpp"
#include "radicals/radical_spectrum.hpp"
#include "shell/frame.hpp"

namespace epr::radicals {

const batch::FitEntry& corvanelFit() {
    static const batch::FitEntry entry = batch::fitEntry<CorvanelState>({
        .name = "corvanel",
        .resources = corvanelResources,
        .makeDialog = [] { return std::make_unique<CorvanelDialog>(); },
        .record = [](platform::DialogProcedure& dialog) -> CorvanelState& {
            return static_cast<CorvanelDialog&>(dialog).parameters();
        },
        .fit = corvanelFitTarget(),
    });
    return entry;
}

}  // namespace epr::radicals
