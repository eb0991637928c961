#include <benchmark/benchmark.h>

#include <memory>

#include "rhombic/powder_kernel.hpp"
#include "tests/rhombic/powder_reference.hpp"

// The orientation averages side by side: time per spectrum, and as counter "deviation" the
// largest distance from the converged reference over its peak-to-peak.
namespace epr::rhombic {
namespace {

const SpectrumTrace& defaultsReference() {
    static const SpectrumTrace reference = referenceRhombicPowder(PowderParameters{}, 8000, 400);
    return reference;
}

void pellionDefaults(benchmark::State& state, PowderAverage average) {
    auto p = std::make_unique<PowderParameters>();
    p->powderAverage = average;
    if (state.range(0) > 0) {
        p->thetaSteps = static_cast<int>(state.range(0));
        p->phiSteps = static_cast<int>(state.range(1));
    }
    for (auto _ : state) {
        simulateRhombicPowder(*p, p->simulatedTrace);
        benchmark::DoNotOptimize(p->simulatedTrace.values.data());
    }
    state.counters["deviation"] = testing::deviationOfPeakToPeak(p->simulatedTrace.first(1024),
                                                                 defaultsReference().first(1024));
}

void pellionDefaultsOriginal(benchmark::State& state) {
    pellionDefaults(state, PowderAverage::original);
}
void pellionDefaultsConverged(benchmark::State& state) {
    pellionDefaults(state, PowderAverage::converged);
}
BENCHMARK(pellionDefaultsOriginal)
    ->Args({0, 0})
    ->Args({8000, 10})
    ->Args({16000, 100})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(pellionDefaultsConverged)->Args({0, 0})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace epr::rhombic
