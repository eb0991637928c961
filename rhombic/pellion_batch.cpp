#include "rhombic/pellion_batch.hpp"

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "batch/dialog_batch.hpp"
#include "rhombic/pellion_dialog.hpp"
#include "rhombic/pellion_resources.hpp"
#include "rhombic/powder_kernel.hpp"
#include "shell/frame.hpp"

namespace epr::rhombic {

namespace {

using Record = PowderParameters;

const std::vector<batch::Parameter<Record>>& parameters() {
    using batch::intParameter;
    using batch::realParameter;
    static const std::vector<batch::Parameter<Record>> table = {
        realParameter<Record>(
            "fieldMin", "gauss", "low end of the sweep (B-min)",
            [](auto& r) -> auto& { return r.sweep.fieldMin; }),
        realParameter<Record>(
            "fieldMax", "gauss", "high end of the sweep (B-max)",
            [](auto& r) -> auto& { return r.sweep.fieldMax; }),
        realParameter<Record>(
            "frequency", "MHz", "microwave frequency (Freq)",
            [](auto& r) -> auto& { return r.sweep.frequency; }),
        realParameter<Record>(
            "gZ", "", "principal g-value along z", [](auto& r) -> auto& { return r.gZ; }),
        realParameter<Record>(
            "gY", "", "principal g-value along y", [](auto& r) -> auto& { return r.gY; }),
        realParameter<Record>(
            "gX", "", "principal g-value along x", [](auto& r) -> auto& { return r.gX; }),
        realParameter<Record>(
            "widthZ", "gauss", "half width at half height along z",
            [](auto& r) -> auto& { return r.widthZ; }),
        realParameter<Record>(
            "widthY", "gauss", "half width at half height along y",
            [](auto& r) -> auto& { return r.widthY; }),
        realParameter<Record>(
            "widthX", "gauss", "half width at half height along x",
            [](auto& r) -> auto& { return r.widthX; }),
        intParameter<Record>(
            "thetaSteps", "", "cos(theta) steps of the grid (dim-1)",
            [](auto& r) -> auto& { return r.thetaSteps; }),
        intParameter<Record>(
            "phiSteps", "", "phi steps of the grid (dim-2)",
            [](auto& r) -> auto& { return r.phiSteps; }),
    };
    return table;
}

// The batch is the dialog driven without a window: each NAME=VALUE is typed into its field,
// then "Update Simulation" is pressed.
int run(std::span<const std::string_view> arguments, std::ostream& out) {
    const auto [assignments, options, pictures] =
        batch::parseDialogArguments<Record>("pellion", parameters(), arguments);

    PellionDialog dialog;
    batch::runThroughDialog(
        pellionResources(), dialog, pictures,
        [&](platform::DialogHost& host, platform::UserInput&) {
            for (const auto& assignment : assignments) {
                batch::typeAssignment(host, pellionResources(), "pellion", assignment);
            }
            Record& record = dialog.parameters();
            batch::loadComputeAndStore(out, "pellion", host, dialog, kComputeCommand, options,
                                       record.experimentalTrace, record.simulatedTrace,
                                       record.sweep.pointCount);
        });
    batch::reportPictures(out, "pellion", pictures);
    return 0;
}

void help(std::ostream& out) {
    const auto defaults = std::make_unique<Record>();
    out << "eprsim pellion [NAME=VALUE ...] [--exp FILE] [--out FILE] [--force]\n"
           "               [--plot FILE.png] [--screenshot FILE.png] [--screen WxH]\n"
           "  S = 1/2 powder spectrum with rhombic g and anisotropic line width.\n\n"
           "Parameters (default, unit):\n";
    batch::printParameterHelp<Record>(out, parameters(), *defaults);
    out << "\nOptions:\n";
    batch::printOptions(out, batch::kSimulatorOptions);
    batch::printOptions(out, batch::kPictureOptions);
}

}  // namespace

const batch::Program& pellionBatch() {
    static const batch::Program program{
        "pellion", "S = 1/2 powder spectrum with rhombic g and anisotropic line width", run, help};
    return program;
}

}  // namespace epr::rhombic
