#include "gstrain/marlinth_batch.hpp"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "batch/dialog_batch.hpp"
#include "batch/simulator_batch.hpp"
#include "gstrain/marlinth_dialog.hpp"
#include "gstrain/marlinth_parameters.hpp"
#include "gstrain/marlinth_resources.hpp"
#include "shell/frame.hpp"

namespace epr::gstrain {

namespace {

constexpr std::string_view kName = "marlinth";

// The batch is the dialog driven without a window: each NAME=VALUE is typed into its field (a
// species box is clicked when it must change), then "Compute spectrum" is pressed.
int run(std::span<const std::string_view> arguments, std::ostream& out,
        const batch::ColumnsSink& columns) {
    MarlinthDialog dialog;
    return batch::runSimulatorWindow<MarlinthParameters>(kName, dialog, marlinthResources(),
                                                         arguments, out, columns);
}

void help(std::ostream& out) {
    batch::printSimulatorHelp<MarlinthParameters>(
        out,
        "eprsim marlinth [NAME=VALUE ...] [--exp FILE] [--out FILE] [--force]\n"
        "                [--plot FILE.png] [--screenshot FILE.png] [--screen WxH] [--fields]\n"
        "  Sum spectrum of up to five S = 1/2 species with g-strain, computed in g-space.\n"
        "  Species K = 1 ... 5 are set with sK.NAME, e.g. s2.enabled=on s2.wXY=0.005.\n",
        marlinthParameters());
}

}  // namespace

const batch::Program& marlinthBatch() {
    static const batch::Program program = batch::simulatorProgram(
        kName, "sum spectrum of up to five S = 1/2 species with g-strain", run, help);
    return program;
}

}  // namespace epr::gstrain
