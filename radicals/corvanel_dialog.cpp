#include "radicals/corvanel_dialog.hpp"

#include <cmath>
#include <string>

#include "radicals/corvanel_parameters.hpp"
#include "radicals/corvanel_resources.hpp"
#include "radicals/radical_spectrum.hpp"
#include "shell/described_fields.hpp"
#include "shell/flat_spectrum.hpp"

namespace epr::radicals {

// The width, and the multiplet of component 1 (its centre and its outermost lines).
std::string corvanelFlatReason(const CorvanelState& p) {
    double spread = 0.0;
    for (std::size_t k = 0; k < p.splitting.size(); ++k) {
        spread += std::fabs(static_cast<double>(p.splitting[k])) * p.twiceSpin[k] / 2.0;
    }
    const double g[] = {p.gValue[0]};
    const FieldSpan centre = resonanceSpan(p.sweep.frequency, g);
    const double widths[] = {p.linewidth};
    return flatSpectrumReason(p.sweep, widths, centre.low - spread, centre.high + spread);
}

namespace {

using Parameter = ParameterDescription<CorvanelState>;

const Parameter& parameterOf(int id) {
    return *parameterWithControl<CorvanelState>(corvanelParameters(), id);
}

// The up-down whose read-only edit is `id`, or 0.
int spinUpDownShownIn(int id) {
    for (const NucleusControls& nucleus : kComponentOneNuclei) {
        if (nucleus.spinEdit == id) {
            return nucleus.spinUpDown;
        }
    }
    for (const auto& component : kMixtureNucleiControls) {
        for (const NucleusControls& nucleus : component) {
            if (nucleus.spinEdit == id) {
                return nucleus.spinUpDown;
            }
        }
    }
    return 0;
}

}  // namespace

const SimulatorDescription<CorvanelState>& corvanelDescription() {
    static const SimulatorDescription<CorvanelState> description{
        .title = "Corvanel",
        .parameters = corvanelParameters,
        .placement = [](const CorvanelState&) { return kCorvanelPlacement; },
        .simulated = {{.trace = &CorvanelState::simulatedTrace, .storeCommand = kStoreSimFile}},
        .measured = {{.trace = &CorvanelState::experimentalTrace, .loadCommand = kGetExpFile}},
        .computeCommand = kComputeCommand,
        .caption = {"c1.g", nonZero("c1.a1"), nonZero("c1.a2"), nonZero("c1.a3"), "linewidth",
                    "frequency"},
        .flatReason = corvanelFlatReason,
    };
    return description;
}

CorvanelDialog::CorvanelDialog() : SimulatorWindow(corvanelDescription()) {}

void CorvanelDialog::setUpSpin(platform::DialogHost& host, int upDown) {
    const Parameter& spin = parameterOf(upDown);
    spin.set(parameters(), spin.start);
    host.setUpDownRange(upDown, static_cast<int>(spin.bounds.lower),
                        static_cast<int>(spin.bounds.upper));
    // The position is written into the edit, whose notification reads it back.
    host.setUpDownPosition(upDown, static_cast<int>(spin.start));
}

void CorvanelDialog::writeStartFields(platform::DialogHost& host) {
    CorvanelState& p = parameters();
    for (std::size_t k = 0; k < kMaxNuclei; ++k) {
        setUpSpin(host, kComponentOneNuclei[k].spinUpDown);
        host.setUpDownRange(kNTimesCounters[k].upDown, kNTimesLow, kNTimesHigh);
        host.setUpDownPosition(kNTimesCounters[k].upDown, kNTimesStart);
    }
    for (const auto& component : kMixtureNucleiControls) {
        for (const NucleusControls& nucleus : component) {
            setUpSpin(host, nucleus.spinUpDown);
        }
    }
    // Writing a field also reads it back, so each parameter holds the value as shown.
    const auto writeStart = [&](int id) { writeStartValue(host, parameterOf(id), p); };
    for (const int id : {kFieldMinEdit, kFieldMaxEdit, kFrequencyEdit}) {
        writeStart(id);
    }
    for (const NucleusControls& nucleus : kComponentOneNuclei) {
        writeStart(nucleus.splittingEdit);
    }
    for (const auto& component : kMixtureNucleiControls) {
        for (const NucleusControls& nucleus : component) {
            writeStart(nucleus.splittingEdit);
        }
    }
    for (const int id : kRatioEdits) {
        writeStart(id);
    }
    writeStart(kLinewidthEdit);
    for (const int id : kGValueEdits) {
        writeStart(id);
    }
}

// A spin edit holds twice the spin its up-down wrote.
std::optional<bool> CorvanelDialog::programCommand(platform::DialogHost& host, int id) {
    const int upDown = spinUpDownShownIn(id);
    if (upDown == 0) {
        return std::nullopt;
    }
    if (const auto twiceSpin = readCountField(host, id)) {
        parameterOf(upDown).set(parameters(), *twiceSpin);
    }
    return false;
}

Completion CorvanelDialog::compute(platform::DialogHost&) {
    // The merged path is chosen by itself for large multiplets.
    radicalSpectrum(parameters());
    return Completion::finished;
}

}  // namespace epr::radicals
