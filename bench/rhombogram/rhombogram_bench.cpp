#include <benchmark/benchmark.h>

#include <memory>

#include "rhombogram/rhombicity_spectra.hpp"

namespace epr::rhombogram {
namespace {

std::unique_ptr<QuellaryState> startState(int twoS, float rhombicity) {
    auto state = std::make_unique<QuellaryState>();
    state->twoS = twoS;
    state->rhombicity = rhombicity;
    buildQuellaryLineTable(state->lineTable);
    updateEffectiveGValues(*state);
    return state;
}

void effectiveGValuesNineHalves(benchmark::State& bench) {
    float gReal = 2.0f;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(computeEffectiveGValues(9, 0.1f, gReal, 9400.0f));
    }
}
BENCHMARK(effectiveGValuesNineHalves)->Unit(benchmark::kMicrosecond);

void sumSpectrumFiveHalves(benchmark::State& bench) {
    const auto state = startState(5, 0.0f);
    for (auto _ : bench) {
        sumSpectrum(*state);
        benchmark::DoNotOptimize(state->simulatedTrace.values.data());
    }
}
BENCHMARK(sumSpectrumFiveHalves)->Unit(benchmark::kMillisecond);

// At E/D = 0.1 all three doublets of S = 5/2 contribute.
void sumSpectrumFiveHalvesRhombic(benchmark::State& bench) {
    const auto state = startState(5, 0.1f);
    for (auto _ : bench) {
        sumSpectrum(*state);
        benchmark::DoNotOptimize(state->simulatedTrace.values.data());
    }
}
BENCHMARK(sumSpectrumFiveHalvesRhombic)->Unit(benchmark::kMillisecond);

void distributedSpectrumFiveHalves(benchmark::State& bench) {
    const auto state = startState(5, 0.1f);
    for (auto _ : bench) {
        distributedSpectrum(*state);
        benchmark::DoNotOptimize(state->simulatedTrace.values.data());
    }
}
BENCHMARK(distributedSpectrumFiveHalves)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same on one thread, and on the converged rule (one thread and all threads).
void distributedSpectrumFiveHalvesOneThread(benchmark::State& bench) {
    const auto state = startState(5, 0.1f);
    for (auto _ : bench) {
        distributedSpectrum(*state, {}, {.threads = 1});
        benchmark::DoNotOptimize(state->simulatedTrace.values.data());
    }
}
BENCHMARK(distributedSpectrumFiveHalvesOneThread)->Unit(benchmark::kMillisecond);

void distributedSpectrumFiveHalvesConverged(benchmark::State& bench) {
    const auto state = startState(5, 0.1f);
    state->powderAverage = PowderAverage::converged;
    const int threads = static_cast<int>(bench.range(0));
    for (auto _ : bench) {
        distributedSpectrum(*state, {}, {.threads = threads});
        benchmark::DoNotOptimize(state->simulatedTrace.values.data());
    }
}
BENCHMARK(distributedSpectrumFiveHalvesConverged)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The exact model's spectrum over the default sweep (0 ... 5000 G at 9400 MHz): arguments E/D
// in thousandths, D in tenths of a wavenumber, 2S. Counter "flat" is 1 where the engine stopped.
void exactSpectrum(benchmark::State& bench) {
    const auto state =
        startState(static_cast<int>(bench.range(2)), static_cast<float>(bench.range(0)) / 1000.0f);
    state->model = QuellaryModel::exact;
    state->exactD = static_cast<float>(bench.range(1)) / 10.0f;
    updateEffectiveGValues(*state);
    for (auto _ : bench) {
        sumSpectrum(*state);
        benchmark::DoNotOptimize(state->simulatedTrace.values.data());
    }
    bench.counters["flat"] = state->simulatedTrace.amplitude == 0.0f ? 1.0 : 0.0;
}
BENCHMARK(exactSpectrum)
    ->Args({0, 10, 5})
    ->Args({100, 10, 5})
    ->Args({333, 10, 5})
    ->Args({100, 2, 5})
    ->Args({100, 10, 3})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace epr::rhombogram
