#include <benchmark/benchmark.h>

#include <vector>

#include "platform/headless_host.hpp"
#include "spinsystem/nuclear_variants.hpp"
#include "spinsystem/spinsystem_dialog.hpp"
#include "spinsystem/spinsystem_ids.hpp"
#include "spinsystem/spinsystem_kernel.hpp"
#include "spinsystem/spinsystem_resources.hpp"

// Spin System's speed targets on one core: the powder spectra of a nitroxide at X-band, a
// triplet and Mn(II), and the window's update of the spectrum it opens on.
namespace epr::spinsystem {
namespace {

int isotope(std::string_view name) {
    for (const ParameterChoice& choice : isotopeChoices()) {
        if (choice.name == name) {
            return static_cast<int>(choice.value);
        }
    }
    return 0;
}

SpinSystemParameters nitroxide() {
    SpinSystemParameters p;
    p.g = {2.0088, 2.0061, 2.0027};
    p.nuclei[0] = {isotope("14N"), 1, {17.0, 17.0, 95.0}, {}, 0.0};
    p.gaussianWidth = 1.5;
    p.sweep = {3300.0f, 3480.0f, 9500.0f, 1024, SweepKind::field};
    return p;
}

SpinSystemParameters triplet() {
    SpinSystemParameters p;
    p.electronSpin = 1.0;
    p.g = {2.003, 2.003, 2.003};
    p.d = 900.0;
    p.e = 90.0;
    p.gaussianWidth = 20.0;
    p.sweep = {1000.0f, 5000.0f, 9500.0f, 1024, SweepKind::field};
    return p;
}

SpinSystemParameters manganese() {
    SpinSystemParameters p;
    p.electronSpin = 2.5;
    p.g = {2.0, 2.0, 2.0};
    p.d = 300.0;
    p.nuclei[0] = {isotope("55Mn"), 1, {250.0, 250.0, 250.0}, {}, 0.0};
    p.gaussianWidth = 5.0;
    p.sweep = {2600.0f, 4200.0f, 9500.0f, 1024, SweepKind::field};
    return p;
}

void powder(benchmark::State& state, SpinSystemParameters p) {
    std::vector<double> spectrum;
    SpectrumOutcome outcome;
    for (auto _ : state) {
        outcome = computeSpectrum(p, spectrum);
        benchmark::DoNotOptimize(spectrum.data());
    }
    state.counters["lines"] = static_cast<double>(outcome.lines);
    state.counters["diagonalisations"] = static_cast<double>(outcome.diagonalisations);
}

void NitroxidePowderXBand(benchmark::State& state) {
    powder(state, nitroxide());
}
void TripletPowder(benchmark::State& state) {
    powder(state, triplet());
}
void ManganesePowder(benchmark::State& state) {
    powder(state, manganese());
}

// The window's compute of the example it opens on, through the headless host.
void WindowUpdateOfTheDefaults(benchmark::State& state) {
    platform::HeadlessHost host(spinSystemResources());
    SpinSystemDialog dialog;
    host.start(dialog);
    for (auto _ : state) {
        host.click(kComputeCommand);
        benchmark::DoNotOptimize(dialog.parameters().simulatedTrace.amplitude);
    }
}

BENCHMARK(NitroxidePowderXBand)->Unit(benchmark::kMillisecond);
BENCHMARK(TripletPowder)->Unit(benchmark::kMillisecond);
BENCHMARK(ManganesePowder)->Unit(benchmark::kMillisecond);
BENCHMARK(WindowUpdateOfTheDefaults)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace epr::spinsystem
