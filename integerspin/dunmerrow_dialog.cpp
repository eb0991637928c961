#include "integerspin/dunmerrow_dialog.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "integerspin/doublet_simulation.hpp"
#include "integerspin/dunmerrow_parameters.hpp"
#include "integerspin/dunmerrow_resources.hpp"
#include "shell/described_fields.hpp"
#include "shell/flat_spectrum.hpp"
#include "shell/powder_menu.hpp"

namespace epr::integerspin {

namespace {

const ParameterDescription<DoubletParameters>& intensityLawParameter() {
    return *findParameter<DoubletParameters>(dunmerrowParameters(), kIntensityLawName);
}

bool textbookLaw(const DoubletParameters& p) {
    return intensityLawParameter().get(p) == static_cast<double>(IntensityLaw::textbook);
}

// The menu's check mark from the record's law, also when the batch set it.
void showIntensityLaw(platform::DialogHost& host, const DoubletParameters& p) {
    host.setMenuChecked(kTextbookLawCommand, textbookLaw(p));
}

// The record's law from the check mark, as the entry was chosen.
void readIntensityLaw(const platform::DialogHost& host, DoubletParameters& p) {
    const auto& parameter = intensityLawParameter();
    parameter.set(p, parameter
                         .choiceNamed(host.isMenuChecked(kTextbookLawCommand) ? kTextbookLawName
                                                                              : kOwnLawName)
                         ->value);
}

}  // namespace

// The width of the splitting distribution, and the resonance along z, above which every line
// lies.
std::string dunmerrowFlatReason(const DoubletParameters& p) {
    const double g[] = {p.gParallel};
    const FieldSpan lowest = resonanceSpan(p.sweep.frequency, g);
    const double widths[] = {p.splittingWidth};
    return flatSpectrumReason(p.sweep, widths, lowest.low,
                              std::max<double>(lowest.high, p.sweep.fieldMax));
}

const SimulatorDescription<DoubletParameters>& dunmerrowDescription() {
    static const SimulatorDescription<DoubletParameters> description{
        .title = "Dunmerrow",
        .parameters = dunmerrowParameters,
        .placement = [](const DoubletParameters&) { return TracePlacement::onSweep; },
        .simulated = {{.trace = &DoubletParameters::parallelTrace,
                       .colour = kParallelColour,
                       .readout = "parallel",
                       .column = "simulated_parallel",
                       .legend = "simulated parallel",
                       .storeCommand = kStoreParallelSimFile},
                      {.trace = &DoubletParameters::normalTrace,
                       .colour = kNormalColour,
                       .style = platform::PenStyle::dashed,
                       .readout = "normal",
                       .column = "simulated_normal",
                       .legend = "simulated normal",
                       .storeCommand = kStoreNormalSimFile}},
        .measured = {{.trace = &DoubletParameters::parallelExperimental,
                      .colour = kParallelMeasuredColour,
                      .readout = "exp parallel",
                      .column = "measured_parallel",
                      .legend = "measured parallel",
                      .loadCommand = kGetParallelExpFile},
                     {.trace = &DoubletParameters::normalExperimental,
                      .colour = kNormalMeasuredColour,
                      .style = platform::PenStyle::dashed,
                      .readout = "exp normal",
                      .column = "measured_normal",
                      .legend = "measured normal",
                      .loadCommand = kGetNormalExpFile}},
        .computeCommand = kComputeCommand,
        .powderMenu = true,
        .caption = {"gParallel", "splittingCentre", "splittingWidth", "frequency"},
        .flatReason = dunmerrowFlatReason,
        .zeroFraction = kDunmerrowZeroFraction,
        .measuredKeepsItsLength = true,
        .measuredFirstInFigure = true,
    };
    return description;
}

DunmerrowDialog::DunmerrowDialog() : SimulatorWindow(dunmerrowDescription()) {}

void DunmerrowDialog::writeStartFields(platform::DialogHost& host) {
    SimulatorWindow::writeStartFields(host);
    showIntensityLaw(host, parameters());
}

std::optional<bool> DunmerrowDialog::programCommand(platform::DialogHost& host, int id) {
    if (id != kTextbookLawCommand) {
        return std::nullopt;
    }
    readIntensityLaw(host, parameters());
    if (computed()) {
        simulate(host);
    }
    return computed();
}

// A step count the grid cannot follow is refused with the tone, once when it is committed; the
// previous count stays.
std::optional<bool> DunmerrowDialog::afterFieldRead(
    platform::DialogHost& host, const ParameterDescription<DoubletParameters>& parameter,
    FieldRead read, platform::Notification notification) {
    if (read == FieldRead::coerced && notification == platform::Notification::changed) {
        errorBeep(host, host.fieldMark(parameter.controlId));
    }
    return std::nullopt;
}

Completion DunmerrowDialog::compute(platform::DialogHost& host) {
    DoubletParameters& p = parameters();
    // The menu shows the law the spectra are computed with, also when the batch set it.
    showIntensityLaw(host, p);
    simulateDoubletDualMode(p, p.parallelTrace, p.normalTrace, watcher());
    return Completion::finished;
}

std::string DunmerrowDialog::caption() const {
    std::string text = SimulatorWindow::caption();
    if (textbookLaw(parameters())) {
        text += ", textbook intensity law";
    }
    return text;
}

}  // namespace epr::integerspin
