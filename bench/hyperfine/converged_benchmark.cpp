#include <benchmark/benchmark.h>

#include <memory>

#include "hyperfine/hyperfine_kernel.hpp"
#include "tests/hyperfine/hyperfine_reference.hpp"

// The orientation averages side by side on one axial copper centre (one component, no isotope
// mixture): time per spectrum, and as counter "deviation" the largest distance from the
// converged reference over its peak-to-peak.
namespace epr::hyperfine {
namespace {

std::unique_ptr<BrannockParameters> axialCopper(bool nitrogens) {
    auto p = std::make_unique<BrannockParameters>();
    auto& c = p->components[0];
    c.gZ = 2.25f;
    c.gY = c.gX = 2.05f;
    c.metalSpin = 1.5f;
    c.metalAZ = 180.0f;
    c.metalAY = c.metalAX = 20.0f;
    if (nitrogens) {
        c.ligandSpin = 1.0f;
        c.ligandCount = 4;
        c.ligandAZ = c.ligandAY = c.ligandAX = 14.0f;
    }
    return p;
}

const SpectrumTrace& reference(bool nitrogens) {
    static const SpectrumTrace without = referenceComponentSpectrum(*axialCopper(false), 16000, 2);
    static const SpectrumTrace with = referenceComponentSpectrum(*axialCopper(true), 16000, 2);
    return nitrogens ? with : without;
}

void copper(benchmark::State& state, PowderAverage average) {
    const bool nitrogens = state.range(0) != 0;
    auto p = axialCopper(nitrogens);
    p->powderAverage = average;
    if (state.range(1) > 0) {
        p->thetaSteps = static_cast<int>(state.range(1));
        p->phiSteps = static_cast<int>(state.range(2));
    }
    for (auto _ : state) {
        updateSpectrum(*p, p->simulatedTrace);
        benchmark::DoNotOptimize(p->simulatedTrace.values.data());
    }
    state.counters["deviation"] = testing::deviationOfPeakToPeak(p->simulatedTrace.first(1024),
                                                                 reference(nitrogens).first(1024));
}

void axialCopperOriginal(benchmark::State& state) {
    copper(state, PowderAverage::original);
}
void axialCopperConverged(benchmark::State& state) {
    copper(state, PowderAverage::converged);
}
// Arguments: four nitrogens (1) or none (0); the grid (0 0: the defaults, 100 x 40).
BENCHMARK(axialCopperOriginal)
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({1, 16000, 10})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(axialCopperConverged)->Args({0, 0, 0})->Args({1, 0, 0})->Unit(benchmark::kMillisecond);

// The exact model's whole spectrum (converged average): four nitrogens (1) or none (0); one
// pass (0) or the natural mixture's two (1). Counter "flat" is 1 where the engine stopped.
void axialCopperExact(benchmark::State& state) {
    auto p = axialCopper(state.range(0) != 0);
    p->model = BrannockModel::exact;
    p->powderAverage = PowderAverage::converged;
    p->components[0].naturalAbundance = state.range(1) != 0 ? -1 : 0;
    for (auto _ : state) {
        updateSpectrum(*p, p->simulatedTrace);
        benchmark::DoNotOptimize(p->simulatedTrace.values.data());
    }
    state.counters["flat"] = p->simulatedTrace.amplitude == 0.0f ? 1.0 : 0.0;
}
BENCHMARK(axialCopperExact)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace epr::hyperfine
