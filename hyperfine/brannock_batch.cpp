#include "hyperfine/brannock_batch.hpp"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "batch/dialog_batch.hpp"
#include "batch/simulator_batch.hpp"
#include "hyperfine/brannock_dialog.hpp"
#include "hyperfine/brannock_parameter_table.hpp"
#include "hyperfine/brannock_resources.hpp"
#include "shell/frame.hpp"

namespace epr::hyperfine {

namespace {

constexpr std::string_view kName = "brannock";

// The batch is the dialog driven without a window: each NAME=VALUE is typed into its field (a
// check box is clicked when it must change), then "Update spectrum" is pressed.
int run(std::span<const std::string_view> arguments, std::ostream& out,
        const batch::ColumnsSink& columns) {
    BrannockDialog dialog;
    return batch::runSimulatorWindow<BrannockParameters>(kName, dialog, brannockResources(),
                                                         arguments, out, columns);
}

void help(std::ostream& out) {
    batch::printSimulatorHelp<BrannockParameters>(
        out,
        "eprsim brannock [NAME=VALUE ...] [--exp FILE] [--out FILE] [--force]\n"
        "                [--plot FILE.png] [--screenshot FILE.png] [--screen WxH] [--fields]\n"
        "  S = 1/2 powder spectra with second-order metal hyperfine splitting, up to six\n"
        "  equivalent ligands and one extra ligand, A-strain and the natural isotope\n"
        "  mixtures of Cu, Mo and W (the user's A-values are those of 65Cu); two components\n"
        "  added. c1.NAME and c2.NAME set the parameters of component 1 and 2. model=exact\n"
        "  (anywhere among the assignments) diagonalises the metal ion instead, with the\n"
        "  nuclear g of each isotope (c1.metalNuclearG without the mixture), and puts the\n"
        "  lines at their true fields; the ligands and A-strain stay first order.\n",
        brannockParameters());
}

}  // namespace

const batch::Program& brannockBatch() {
    static const batch::Program program = batch::simulatorProgram(
        kName, "S = 1/2 powder spectra with metal hyperfine to second order, ligands and A-strain",
        run, help);
    return program;
}

}  // namespace epr::hyperfine
