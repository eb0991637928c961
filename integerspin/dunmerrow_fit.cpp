#include "integerspin/dunmerrow_fit.hpp"
#include "integerspin/dunmerrow_fit_target.hpp"

#include "integerspin/doublet_simulation.hpp"
#include "integerspin/dunmerrow_dialog.hpp"
#include "integerspin/dunmerrow_parameters.hpp"
#include "integerspin/dunmerrow_resources.hpp"
#include "shell/frame.hpp"

namespace epr::integerspin {

const batch::FitEntry& dunmerrowFit() {
    static const batch::FitEntry entry = batch::fitEntry<DoubletParameters>({
        .name = "dunmerrow",
        .resources = dunmerrowResources,
        .makeDialog = [] { return std::make_unique<DunmerrowDialog>(); },
        .record = [](platform::DialogProcedure& dialog) -> DoubletParameters& {
            return static_cast<DunmerrowDialog&>(dialog).parameters();
        },
        .fit = dunmerrowFitTarget(),
    });
    return entry;
}

}  // namespace epr::integerspin
