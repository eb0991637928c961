#include "integerspin/dunmerrow_fit_target.hpp"

#include "integerspin/doublet_simulation.hpp"
#include "integerspin/dunmerrow_dialog.hpp"
#include "integerspin/dunmerrow_parameters.hpp"
#include "integerspin/dunmerrow_resources.hpp"
#include "shell/frame.hpp"

namespace epr::integerspin {

const fitting::ProgramFit<DoubletParameters>& dunmerrowFitTarget() {
    static const fitting::ProgramFit<DoubletParameters> fit{
        .target = {dunmerrowParameters,
                   [](DoubletParameters& r, const Progress& progress) {
                       (void)progress;
                       simulateDoubletDualMode(r, r.parallelTrace, r.normalTrace);
                       return Completion::finished;
                   },
                   &DoubletParameters::parallelTrace, kDunmerrowPlacement},
        .measured = &DoubletParameters::parallelExperimental,
        .computeCommand = kComputeCommand,
        // Both modes come from one computation: either is fitted, or both with shared values.
        .second = {"normal", "parallel", &DoubletParameters::normalTrace,
                   &DoubletParameters::normalExperimental},
        // The splittings spread the lines of one g-value far below and above 0.714484 v / g.
        .gValuesPlaceLines = false,
    };
    return fit;
}

}  // namespace epr::integerspin
