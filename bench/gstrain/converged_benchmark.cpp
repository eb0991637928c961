#include <benchmark/benchmark.h>

#include <memory>

#include "gstrain/strain_kernel.hpp"
#include "tests/gstrain/strain_reference.hpp"

// The orientation averages side by side on two species with off-diagonal strain: time per
// spectrum, and as counter "deviation" the largest distance from the converged reference over
// its peak-to-peak.
namespace epr::gstrain {
namespace {

std::unique_ptr<MarlinthParameters> twoSkewedSpecies() {
    auto p = std::make_unique<MarlinthParameters>();
    p->species[0].wXY = 0.005f;
    auto& second = p->species[1];
    second.gX = 2.0f;
    second.gY = 2.1f;
    second.gZ = 2.2f;
    second.wXX = second.wYY = second.wZZ = 0.012f;
    second.wXZ = 0.006f;
    second.wYZ = -0.004f;
    second.ratio = 0.6f;
    second.enabled = kFlagOn;
    return p;
}

const SpectrumTrace& reference() {
    static const SpectrumTrace trace = referenceStrainSpectrum(*twoSkewedSpecies(), 2000, 1000);
    return trace;
}

void skewed(benchmark::State& state, PowderAverage average) {
    auto p = twoSkewedSpecies();
    p->powderAverage = average;
    if (state.range(0) > 0) {
        p->thetaSteps = static_cast<int>(state.range(0));
        p->phiSteps = static_cast<int>(state.range(1));
    }
    for (auto _ : state) {
        sumStrainComponents(*p, p->simulatedTrace);
        benchmark::DoNotOptimize(p->simulatedTrace.values.data());
    }
    state.counters["deviation"] =
        testing::deviationOfPeakToPeak(p->simulatedTrace.first(1024), reference().first(1024));
}

void twoSkewedSpeciesOriginal(benchmark::State& state) {
    skewed(state, PowderAverage::original);
}
void twoSkewedSpeciesConverged(benchmark::State& state) {
    skewed(state, PowderAverage::converged);
}
// Arguments: the grid (0 0: the defaults, 100 x 100).
BENCHMARK(twoSkewedSpeciesOriginal)
    ->Args({0, 0})
    ->Args({1000, 1000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(twoSkewedSpeciesConverged)->Args({0, 0})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace epr::gstrain
