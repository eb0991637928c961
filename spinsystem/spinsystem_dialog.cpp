#include "spinsystem/spinsystem_dialog.hpp"

#include <string>
#include <utility>

#include <algorithm>
#include <cmath>

#include "numerics/exact/spin_system.hpp"
#include "shell/described_fields.hpp"
#include "shell/flat_spectrum.hpp"
#include "spinsystem/nuclear_variants.hpp"
#include "spinsystem/spinsystem_ids.hpp"
#include "spinsystem/spinsystem_kernel.hpp"
#include "spinsystem/spinsystem_parameters.hpp"
#include "spinsystem/spinsystem_resources.hpp"

namespace epr::spinsystem {

namespace {

using Record = SpinSystemParameters;

constexpr std::pair<std::string_view, std::string_view> kExampleNitroxide[] = {
    {"g.1", "2.0088"}, {"g.2", "2.0061"}, {"g.3", "2.0027"}, {"n1Isotope", "14N"},
    {"n1A.1", "17"},   {"n1A.2", "17"},   {"n1A.3", "95"},   {"gaussianWidth", "1.5"},
};

// The value a NAME=VALUE text of the example stands for.
double exampleValue(const ParameterDescription<Record>& parameter, std::string_view text) {
    if (parameter.kind == ParameterKind::choice) {
        const ParameterChoice* choice = parameter.choiceNamed(text);
        return choice != nullptr ? choice->value : parameter.start;
    }
    return std::stod(std::string(text));
}

}  // namespace

std::span<const std::pair<std::string_view, std::string_view>> exampleNitroxide() {
    return kExampleNitroxide;
}

namespace {

// Where the lines of a field sweep lie, roughly: the g-values' resonance fields widened by the
// largest hyperfine and zero-field splittings.
FieldSpan lineSpan(const SpinSystemParameters& p) {
    const double g[] = {p.g[0], p.g[1], p.g[2]};
    FieldSpan span = resonanceSpan(p.sweep.frequency, g);
    double reach = 2.0 * p.electronSpin * (std::abs(p.d) + 3.0 * std::abs(p.e));
    for (const NucleusSettings& n : p.nuclei) {
        if (n.isotope != 0) {
            reach +=
                n.count * 5.0 * std::max({std::abs(n.a[0]), std::abs(n.a[1]), std::abs(n.a[2])});
        }
    }
    const double gLeast = std::max(0.1, std::min({p.g[0], p.g[1], p.g[2]}));
    const double reachGauss = reach / (gLeast * exact::kPhysicalMagnetons.bohr);
    span.low = std::max(0.0, span.low - reachGauss);
    span.high += reachGauss;
    return span;
}

}  // namespace

std::string spinSystemFlatReason(const SpinSystemParameters& p) {
    if (p.sweepKind == SweepChoice::field) {
        // The shared reasons of a field sweep (the trace's points at most its capacity); the
        // widths are the record's own refusal's to tell.
        Sweep shown = p.sweep;
        shown.pointCount = std::min(p.sweep.pointCount, kTraceCapacity);
        const double someWidth[] = {1.0};
        const FieldSpan span = lineSpan(p);
        if (std::string shared = flatSpectrumReason(shown, someWidth, span.low, span.high);
            !shared.empty()) {
            return shared;
        }
    }
    std::string reason = spinSystemRefusal(p);
    if (reason.empty()) {
        reason = systemVariants(p).refusal;
    }
    return reason.empty() ? std::string(
                                "no resonance lies inside the sweep, or the system needs "
                                "more work than the limit allows")
                          : reason;
}

const SimulatorDescription<SpinSystemParameters>& spinSystemDescription() {
    static const SimulatorDescription<SpinSystemParameters> description{
        .title = "Spin System",
        .parameters = spinSystemParameters,
        .placement = [](const SpinSystemParameters&) { return kSpinSystemPlacement; },
        .simulated = {{.trace = &SpinSystemParameters::simulatedTrace,
                       .storeCommand = kStoreSimFile}},
        .measured = {{.trace = &SpinSystemParameters::experimentalTrace,
                      .loadCommand = kGetExpFile}},
        .computeCommand = kComputeCommand,
        .caption = {"S", "g.1", "g.2", "g.3", "frequency"},
        .flatReason = spinSystemFlatReason,
    };
    return description;
}

SpinSystemDialog::SpinSystemDialog(SpinSystemStart start)
    : SimulatorWindow(spinSystemDescription()), start_(start) {}

void SpinSystemDialog::initControls(platform::DialogHost&) {}

void SpinSystemDialog::writeStartFields(platform::DialogHost& host) {
    writingStart_ = true;
    SimulatorWindow::writeStartFields(host);
    const ParameterTable<Record>& table = spinSystemParameters();
    if (start_ == SpinSystemStart::example) {
        for (const auto& [name, text] : kExampleNitroxide) {
            ParameterDescription<Record> shown = requireParameter<Record>(table, name);
            shown.start = exampleValue(shown, text);
            writeStartValue(host, shown, parameters());
        }
    }
    if (system_) {
        // Every field of the system shows the file's value, the record following through it.
        Record from = parameters();
        applySystemSettings(*system_, from);
        for (const ParameterDescription<Record>& parameter : table) {
            if (parameter.kind == ParameterKind::list ||
                parameter.get(from) == parameter.get(parameters())) {
                continue;
            }
            ParameterDescription<Record> shown = parameter;
            shown.start = parameter.get(from);
            writeStartValue(host, shown, parameters());
        }
    }
    showParameterToolTips<Record>(host, table);
    writingStart_ = false;
}

std::optional<bool> SpinSystemDialog::afterFieldRead(
    platform::DialogHost& host, const ParameterDescription<SpinSystemParameters>&, FieldRead read,
    platform::Notification notification) {
    // A committed field computes the shown spectrum again.
    const bool committed = notification == platform::Notification::changed ||
                           notification == platform::Notification::clicked;
    if (!writingStart_ && computed() && committed &&
        (read == FieldRead::stored || read == FieldRead::coerced)) {
        simulate(host);
        return true;
    }
    return std::nullopt;
}

Completion SpinSystemDialog::compute(platform::DialogHost&) {
    SpinSystemParameters& p = parameters();
    if (refuse_) {
        if (const std::string reason = spinSystemRefusal(p); !reason.empty()) {
            throw SpinSystemRefused(reason);
        }
    }
    return simulateSpinSystem(p, p.simulatedTrace, p.spectrum, watcher());
}

}  // namespace epr::spinsystem
