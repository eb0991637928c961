#include "radicals/corvanel_batch.hpp"

#include <cmath>
#include <ostream>
#include <string>

#include "batch/dialog_batch.hpp"
#include "batch/simulator_batch.hpp"
#include "radicals/corvanel_dialog.hpp"
#include "radicals/corvanel_parameters.hpp"
#include "radicals/corvanel_resources.hpp"
#include "shell/frame.hpp"

namespace epr::radicals {

namespace {

constexpr std::string_view kName = "corvanel";

// The batch is the dialog driven without a window: each real NAME=VALUE is typed into its
// field, each spin stepped to its value on its up-down, then "Compute Spectrum" is pressed.
int run(std::span<const std::string_view> arguments, std::ostream& out,
        const batch::ColumnsSink& columns) {
    CorvanelDialog dialog;
    return batch::runSimulatorWindow<CorvanelState>(kName, dialog, corvanelResources(), arguments,
                                                    out, columns);
}

void help(std::ostream& out) {
    batch::printSimulatorHelp<CorvanelState>(
        out,
        "eprsim corvanel [NAME=VALUE ...] [--exp FILE] [--out FILE] [--force]\n"
        "                [--plot FILE.png] [--screenshot FILE.png] [--screen WxH] [--fields]\n"
        "  Isotropic radical spectrum: component 1 with up to eight nuclei, components 2 ... 4\n"
        "  with two nuclei each, added with their ratios. Spins are given as twice the spin.\n",
        corvanelParameters());
}

}  // namespace

const batch::Program& corvanelBatch() {
    static const batch::Program program = batch::simulatorProgram(
        kName, "isotropic radical multiplets and mixtures of up to four radicals", run, help);
    return program;
}

}  // namespace epr::radicals
