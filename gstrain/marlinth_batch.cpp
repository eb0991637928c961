#include "gstrain/marlinth_batch.hpp"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "batch/dialog_batch.hpp"
#include "gstrain/marlinth_dialog.hpp"
#include "gstrain/marlinth_parameters.hpp"
#include "gstrain/marlinth_resources.hpp"
#include "shell/frame.hpp"

namespace epr::gstrain {

namespace {

constexpr std::string_view kName = "marlinth";

// Why the spectrum came out flat, where the parameters tell: the species switched on and their
// g-values (their widths are in g units; the kernel keeps them at least one grid step).
std::string flatReason(const MarlinthParameters& p) {
    std::vector<double> g;
    for (const auto& species : p.species) {
        if (species.enabled == kFlagOn) {
            g.insert(g.end(), {species.gX, species.gY, species.gZ});
        }
    }
    if (g.empty()) {
        return "no species is switched on";
    }
    const batch::FieldSpan lines = batch::resonanceSpan(p.sweep.frequency, g);
    return batch::flatSpectrumReason(p.sweep, {}, lines.low, lines.high);
}

// The batch is the dialog driven without a window: each NAME=VALUE is typed into its field (a
// species box is clicked when it must change), then "Compute spectrum" is pressed.
int run(std::span<const std::string_view> arguments, std::ostream& out) {
    MarlinthDialog dialog;
    MarlinthParameters& record = dialog.parameters();
    return batch::runSimulatorThroughDialog<MarlinthParameters>(
        kName, marlinthParameters(), marlinthResources(), dialog, record, kComputeCommand,
        record.experimentalTrace, record.simulatedTrace, arguments, out,
        {[&record] { return flatReason(record); },
         [&dialog](Progress watcher) { dialog.watchProgress(std::move(watcher)); }});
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
    static const batch::Program program{
        kName, "sum spectrum of up to five S = 1/2 species with g-strain", run, help};
    return program;
}

}  // namespace epr::gstrain
