#include "rhombic/pellion_batch.hpp"

#include <ostream>
#include <string>
#include <utility>

#include "batch/dialog_batch.hpp"
#include "batch/simulator_batch.hpp"
#include "rhombic/pellion_dialog.hpp"
#include "rhombic/pellion_parameters.hpp"
#include "rhombic/pellion_resources.hpp"
#include "shell/frame.hpp"

namespace epr::rhombic {

namespace {

constexpr std::string_view kName = "pellion";

// The batch is the dialog driven without a window: each NAME=VALUE is typed into its field,
// then "Update Simulation" is pressed.
int run(std::span<const std::string_view> arguments, std::ostream& out,
        const batch::ColumnsSink& columns) {
    PellionDialog dialog;
    return batch::runSimulatorWindow<PowderParameters>(kName, dialog, pellionResources(), arguments,
                                                       out, columns);
}

void help(std::ostream& out) {
    batch::printSimulatorHelp<PowderParameters>(
        out,
        "eprsim pellion [NAME=VALUE ...] [--exp FILE] [--out FILE] [--force]\n"
        "               [--plot FILE.png] [--screenshot FILE.png] [--screen WxH] [--fields]\n"
        "  S = 1/2 powder spectrum with rhombic g and anisotropic line width.\n",
        pellionParameters());
}

}  // namespace

const batch::Program& pellionBatch() {
    static const batch::Program program = batch::simulatorProgram(
        kName, "S = 1/2 powder spectrum with rhombic g and anisotropic line width", run, help);
    return program;
}

}  // namespace epr::rhombic
