#include "hyperfine/brannock_fit.hpp"
#include "hyperfine/brannock_fit_target.hpp"

#include "hyperfine/brannock_dialog.hpp"
#include "hyperfine/brannock_parameter_table.hpp"
#include "hyperfine/brannock_resources.hpp"
#include "hyperfine/hyperfine_kernel.hpp"
#include "shell/frame.hpp"

namespace epr::hyperfine {

const batch::FitEntry& brannockFit() {
    static const batch::FitEntry entry = batch::fitEntry<BrannockParameters>({
        .name = "brannock",
        .resources = brannockResources,
        .makeDialog = [] { return std::make_unique<BrannockDialog>(); },
        .record = [](platform::DialogProcedure& dialog) -> BrannockParameters& {
            return static_cast<BrannockDialog&>(dialog).parameters();
        },
        .fit = brannockFitTarget(),
    });
    return entry;
}

}  // namespace epr::hyperfine
