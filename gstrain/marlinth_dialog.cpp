#include "gstrain/marlinth_dialog.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "gstrain/marlinth_parameters.hpp"
#include "gstrain/marlinth_resources.hpp"
#include "gstrain/strain_kernel.hpp"
#include "shell/flat_spectrum.hpp"
#include "shell/plot_scaling_bars.hpp"
#include "shell/progress_bar_range.hpp"

namespace epr::gstrain {

namespace {

constexpr PlotScalingControls kScalingControls{kBlowupTrackBar, kBlowupEdit, kOffsetTrackBar,
                                               kOffsetEdit};

}  // namespace

// The species switched on and their g-values (their widths are in g units; the kernel keeps
// them at least one grid step), and the orientation grid.
std::string marlinthFlatReason(const MarlinthParameters& p) {
    if (auto empty = emptyGridReason(p.thetaSteps, 1)) {
        return *empty;
    }
    std::vector<double> g;
    for (const auto& species : p.species) {
        if (species.enabled == kFlagOn) {
            g.insert(g.end(), {species.gX, species.gY, species.gZ});
        }
    }
    if (g.empty()) {
        return "no species is switched on";
    }
    const FieldSpan lines = resonanceSpan(p.sweep.frequency, g);
    return flatSpectrumReason(p.sweep, {}, lines.low, lines.high);
}

const SimulatorDescription<MarlinthParameters>& marlinthDescription() {
    static const SimulatorDescription<MarlinthParameters> description{
        .title = "Marlinth",
        .parameters = marlinthParameters,
        .placement = [](const MarlinthParameters&) { return TracePlacement::onSweep; },
        .simulated = {{.trace = &MarlinthParameters::simulatedTrace,
                       .storeCommand = kStoreSimSpectrum}},
        .measured = {{.trace = &MarlinthParameters::experimentalTrace,
                      .loadCommand = kGetExpSpectrum}},
        .computeCommand = kComputeCommand,
        .powderMenu = true,
        .caption = {"s1.gX", "s1.gY", "s1.gZ", "residualWidth", "frequency"},
        .scaling =
            ScalingDescription<MarlinthParameters>{kScalingControls,
                                                   &MarlinthParameters::plotBlowup,
                                                   &MarlinthParameters::plotOffset, kResetDisplay},
        .flatReason = marlinthFlatReason,
    };
    return description;
}

MarlinthDialog::MarlinthDialog() : SimulatorWindow(marlinthDescription()) {}

Completion MarlinthDialog::compute(platform::DialogHost& host) {
    MarlinthParameters& p = parameters();
    const auto enabled =
        std::count_if(p.species.begin(), p.species.end(),
                      [](const StrainComponent& c) { return c.enabled == kFlagOn; });
    // The bar holds 16-bit positions: a longer run is shown scaled, still from empty to full.
    const ProgressBarRange bar =
        progressBarRange(static_cast<std::int64_t>(enabled) * p.thetaSteps);
    host.setProgressRange(kProgressBar, 1, bar.last);
    host.setProgressPosition(kProgressBar, 1);
    Progress progress;
    progress.setRange = [this](int first, int last) { watcher().range(first, last); };
    progress.reach = [this, &host, bar](int stage, int position) {
        host.setProgressPosition(kProgressBar, bar.shown(position));
        watcher().report(stage, position);
    };
    sumStrainComponents(p, p.simulatedTrace, progress);
    return Completion::finished;
}

}  // namespace epr::gstrain
