#include "rhombogram/quellary_fit.hpp"
#include "rhombogram/quellary_fit_target.hpp"

#include "rhombogram/quellary_dialog.hpp"
#include "rhombogram/quellary_parameters.hpp"
#include "rhombogram/quellary_resources.hpp"
#include "rhombogram/rhombicity_spectra.hpp"
#include "shell/frame.hpp"

namespace epr::rhombogram {

const batch::FitEntry& quellaryFit() {
    static const batch::FitEntry entry = batch::fitEntry<QuellaryState>({
        .name = "quellary",
        .resources = quellaryResources,
        .makeDialog = [] { return std::make_unique<QuellaryDialog>(); },
        .record = [](platform::DialogProcedure& dialog) -> QuellaryState& {
            return static_cast<QuellaryDialog&>(dialog).parameters();
        },
        .fit = quellaryFitTarget(),
    });
    return entry;
}

}  // namespace epr::rhombogram
