#include "rhombic/pellion_dialog.hpp"

#include <cstdlib>

#include "rhombic/pellion_parameters.hpp"
#include "rhombic/pellion_resources.hpp"
#include "shell/flat_spectrum.hpp"

namespace epr::rhombic {

std::string pellionFlatReason(const PowderParameters& p) {
    if (p.powderAverage == PowderAverage::original) {
        if (auto empty = emptyGridReason(p.thetaSteps, p.phiSteps)) {
            return *empty;
        }
    }
    const double g[] = {p.gZ, p.gY, p.gX};
    const double widths[] = {p.widthZ, p.widthY, p.widthX};
    const FieldSpan lines = resonanceSpan(p.sweep.frequency, g);
    return flatSpectrumReason(p.sweep, widths, lines.low, lines.high);
}

void endProcessOnAbort() {
    std::exit(0);
}

const SimulatorDescription<PowderParameters>& pellionDescription() {
    static const SimulatorDescription<PowderParameters> description{
        .title = "Pellion",
        .parameters = pellionParameters,
        .placement = [](const PowderParameters&) { return kPellionPlacement; },
        .simulated = {{.trace = &PowderParameters::simulatedTrace, .storeCommand = kStoreSimFile}},
        .measured = {{.trace = &PowderParameters::experimentalTrace, .loadCommand = kGetExpFile}},
        .computeCommand = kComputeCommand,
        .powderMenu = true,
        .caption = {"gX", "gY", "gZ", "widthX", "widthY", "widthZ", "frequency"},
        .flatReason = pellionFlatReason,
    };
    return description;
}

PellionDialog::PellionDialog(AbortHandler onAbort)
    : SimulatorWindow(pellionDescription()), onAbort_(onAbort) {}

void PellionDialog::init(platform::DialogHost& host) {
    abortRequested_ = false;
    SimulatorWindow::init(host);
}

std::optional<bool> PellionDialog::programCommand(platform::DialogHost&, int id) {
    if (id == kAbort) {
        abortRequested_ = true;
        return false;
    }
    return std::nullopt;
}

Completion PellionDialog::compute(platform::DialogHost&) {
    PowderParameters& p = parameters();
    Progress progress = watcher();
    progress.cancelled = [this] { return abortRequested_; };
    return simulateRhombicPowder(p, p.simulatedTrace, progress);
}

void PellionDialog::cancelled(platform::DialogHost&) {
    onAbort_();
}

}  // namespace epr::rhombic
