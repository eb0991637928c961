#include "hyperfine/brannock_dialog.hpp"

#include <array>
#include <vector>

#include "hyperfine/brannock_parameter_table.hpp"
#include "hyperfine/brannock_resources.hpp"
#include "hyperfine/hyperfine_kernel.hpp"
#include "shell/flat_spectrum.hpp"
#include "shell/progress_bar_range.hpp"

namespace epr::hyperfine {

namespace {

constexpr PlotScalingControls kScalingControls{kBlowupTrackBar, kBlowupEdit, kOffsetTrackBar,
                                               kOffsetEdit};

}  // namespace

// The components that take part, their widths and g-values (the hyperfine lines spread around
// these), and the orientation grid.
std::string brannockFlatReason(const BrannockParameters& p) {
    if (auto empty = emptyGridReason(p.thetaSteps,
                                     p.powderAverage == PowderAverage::original ? p.phiSteps : 1)) {
        return *empty;
    }
    std::vector<double> g;
    std::vector<double> widths;
    for (const auto& c : p.components) {
        if (c.relativeIntensity != 0.0f) {
            g.insert(g.end(), {c.gZ, c.gY, c.gX});
            widths.insert(widths.end(), {c.widthZ, c.widthY, c.widthX});
        }
    }
    if (g.empty()) {
        return "both components have the intensity 0";
    }
    const FieldSpan lines = resonanceSpan(p.sweep.frequency, g);
    const std::string reason = flatSpectrumReason(p.sweep, widths, lines.low, lines.high);
    if (reason.empty() && p.model == BrannockModel::exact) {
        return "the exact model stopped: these parameters would take too long to diagonalise "
               "over this sweep";
    }
    return reason;
}

void checkSpinValue(platform::DialogHost& host, float& spin) {
    if (spinRule(spin, spin).outcome == Coercion::refused) {
        spin = 0.0f;
        toneWithReason(host, kSpinToneHz, kSpinToneMs,
                       "a spin is a multiple of 1/2 in 0 ... 9/2: one that is not is set to 0");
    }
}

const SimulatorDescription<BrannockParameters>& brannockDescription() {
    static const SimulatorDescription<BrannockParameters> description{
        .title = "Brannock",
        .parameters = brannockParameters,
        .placement = brannockPlacement,
        .simulated = {{.trace = &BrannockParameters::simulatedTrace,
                       .storeCommand = kStoreSimFile}},
        .measured = {{.trace = &BrannockParameters::experimentalTrace, .loadCommand = kGetExpFile}},
        .computeCommand = kComputeCommand,
        .powderMenu = true,
        .modelMenu = true,
        .settingsFirst = true,
        .caption = {"c1.gX", "c1.gY", "c1.gZ", nonZero("c1.metalAX"), nonZero("c1.metalAY"),
                    nonZero("c1.metalAZ"), "frequency"},
        .scaling =
            ScalingDescription<BrannockParameters>{kScalingControls,
                                                   &BrannockParameters::plotBlowup,
                                                   &BrannockParameters::plotOffset, kResetDisplay},
        .flatReason = brannockFlatReason,
    };
    return description;
}

BrannockDialog::BrannockDialog() : SimulatorWindow(brannockDescription()) {}

void BrannockDialog::showSettings(platform::DialogHost& host) {
    SimulatorWindow::showSettings(host);
    const bool exact = parameters().model == BrannockModel::exact;
    for (const int id : {kMetalNuclearGLabel, kMetalNuclearGEdit1, kMetalNuclearGEdit2}) {
        host.setVisible(id, exact);
    }
}

std::string BrannockDialog::caption() const {
    std::string text = SimulatorWindow::caption();
    if (parameters().model == BrannockModel::exact) {
        text += ", exact model";
    }
    return text;
}

// Typed display settings leave the track bars where they are; a spin that is none of 0, 1/2,
// ... 9/2 sounds the spin tone.
std::optional<bool> BrannockDialog::afterFieldRead(
    platform::DialogHost& host, const ParameterDescription<BrannockParameters>& parameter,
    FieldRead read, platform::Notification) {
    if (read == FieldRead::coerced && isSpinParameter(parameter)) {
        toneWithReason(host, kSpinToneHz, kSpinToneMs, host.fieldMark(parameter.controlId));
    }
    return std::nullopt;
}

// Every command checks all six spins, so a spin typed before is caught whatever control sends
// the command.
void BrannockDialog::afterEveryCommand(platform::DialogHost& host) {
    BrannockParameters& p = parameters();
    for (float ComponentParameters::*spin :
         {&ComponentParameters::metalSpin, &ComponentParameters::ligandSpin,
          &ComponentParameters::extraSpin}) {
        for (ComponentParameters& component : p.components) {
            checkSpinValue(host, component.*spin);
        }
    }
}

Completion BrannockDialog::compute(platform::DialogHost& host) {
    BrannockParameters& p = parameters();
    // The bars hold 16-bit positions: a longer grid is shown scaled, still from empty to full.
    const ProgressBarRange rows = progressBarRange(p.thetaSteps);
    for (const int bar : {kProgressBar1, kProgressBar2}) {
        host.setProgressRange(bar, 1, rows.last);
        host.setProgressPosition(bar, 1);
    }
    watcher().range(1, p.thetaSteps);
    Progress progress;
    progress.reach = [this, &host, rows](int component, int row) {
        host.setProgressPosition(component == 0 ? kProgressBar1 : kProgressBar2, rows.shown(row));
        watcher().report(component, row);
    };
    updateSpectrum(p, p.simulatedTrace, progress);
    return Completion::finished;
}

}  // namespace epr::hyperfine
