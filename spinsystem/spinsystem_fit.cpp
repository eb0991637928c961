#include "spinsystem/spinsystem_fit.hpp"

#include "spinsystem/spinsystem_dialog.hpp"
#include "spinsystem/spinsystem_fit_target.hpp"
#include "spinsystem/spinsystem_resources.hpp"

namespace epr::spinsystem {

const batch::FitEntry& spinSystemFit() {
    static const batch::FitEntry entry = batch::fitEntry<SpinSystemParameters>({
        .name = "spinsystem",
        .resources = spinSystemResources,
        .makeDialog =
            [] { return std::make_unique<SpinSystemDialog>(SpinSystemStart::startValues); },
        .record = [](platform::DialogProcedure& dialog) -> SpinSystemParameters& {
            return static_cast<SpinSystemDialog&>(dialog).parameters();
        },
        .fit = spinSystemFitTarget(),
    });
    return entry;
}

}  // namespace epr::spinsystem
