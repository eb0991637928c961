#include <benchmark/benchmark.h>

#include <memory>

#include "integerspin/doublet_simulation.hpp"
#include "tests/integerspin/doublet_reference.hpp"
#include "tests/support/powder_reference.hpp"

// The orientation averages side by side on the defaults: time per pair of spectra, and as
// counters the largest distance of each mode from the converged reference over the reference's
// peak-to-peak.
namespace epr::integerspin {
namespace {

const ReferenceSpectra& defaultsReference() {
    static const ReferenceSpectra reference = referenceDoubletSpectra(DoubletParameters{}, 200000);
    return reference;
}

void dunmerrowDefaults(benchmark::State& state, PowderAverage average) {
    auto p = std::make_unique<DoubletParameters>();
    p->powderAverage = average;
    if (state.range(0) > 0) {
        p->cosThetaSteps = static_cast<int>(state.range(0));
    }
    for (auto _ : state) {
        simulateDoubletDualMode(*p, p->parallelTrace, p->normalTrace);
        benchmark::DoNotOptimize(p->parallelTrace.values.data());
        benchmark::DoNotOptimize(p->normalTrace.values.data());
    }
    state.counters["parallelDeviation"] = testing::deviationOfPeakToPeak(
        p->parallelTrace.first(1024), defaultsReference().parallel.first(1024));
    state.counters["normalDeviation"] = testing::deviationOfPeakToPeak(
        p->normalTrace.first(1024), defaultsReference().normal.first(1024));
}

void dunmerrowDefaultsOriginal(benchmark::State& state) {
    dunmerrowDefaults(state, PowderAverage::original);
}
void dunmerrowDefaultsConverged(benchmark::State& state) {
    dunmerrowDefaults(state, PowderAverage::converged);
}
// Argument: cosThetaSteps (0: the default 1000).
BENCHMARK(dunmerrowDefaultsOriginal)->Arg(0)->Arg(20000)->Arg(64000)->Unit(benchmark::kMillisecond);
BENCHMARK(dunmerrowDefaultsConverged)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace epr::integerspin
