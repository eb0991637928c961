#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "integerspin/doublet_simulation.hpp"
#include "integerspin/lane_exp.hpp"

namespace epr::integerspin {
namespace {

// The default spectra (999 rows of the cos(theta) grid) and finer grids, up to the 64000 steps a
// user waits for; with a narrow distribution (bnul 0.01 gauss) most of each row's points have a
// Gaussian factor of +0 and are left out. Counter: whether the rows go in lanes of eight.
void simulateDualMode(benchmark::State& state, float splittingWidth, IntensityLaw law) {
    auto p = std::make_unique<DoubletParameters>();
    p->cosThetaSteps = static_cast<int>(state.range(0));
    p->splittingWidth = splittingWidth;
    p->intensityLaw = law;
    for (auto _ : state) {
        simulateDoubletDualMode(*p, p->parallelTrace, p->normalTrace);
        benchmark::DoNotOptimize(p->parallelTrace.values.data());
        benchmark::DoNotOptimize(p->normalTrace.values.data());
    }
    state.counters["rows"] = static_cast<double>(p->cosThetaSteps - 1);
    state.counters["lanes"] = laneExpMatchesLibrary() ? 1.0 : 0.0;
}
void simulateDualModeDefaults(benchmark::State& state) {
    simulateDualMode(state, 400.0f, IntensityLaw::own);
}
void simulateDualModeNarrow(benchmark::State& state) {
    simulateDualMode(state, 0.01f, IntensityLaw::own);
}
void simulateDualModeTextbook(benchmark::State& state) {
    simulateDualMode(state, 400.0f, IntensityLaw::textbook);
}
BENCHMARK(simulateDualModeDefaults)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(64000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(simulateDualModeNarrow)->Arg(64000)->Unit(benchmark::kMillisecond);
BENCHMARK(simulateDualModeTextbook)->Arg(1000)->Arg(64000)->Unit(benchmark::kMillisecond);

// 1024 single-precision exponentials of the kernels' arguments (0 ... -2), in lanes and one by
// one through the C library.
std::vector<float> exponents() {
    std::vector<float> x(1024);
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = -2.0f * static_cast<float>(i) / 1024.0f;
    }
    return x;
}
void expOfLanes(benchmark::State& state) {
    const std::vector<float> x = exponents();
    std::vector<float> y(x.size());
    for (auto _ : state) {
        expInLanes(x, y);
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(x.size()));
}
void expOneByOne(benchmark::State& state) {
    const std::vector<float> x = exponents();
    std::vector<float> y(x.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < x.size(); ++i) {
            y[i] = std::exp(x[i]);
        }
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(x.size()));
}
BENCHMARK(expOfLanes);
BENCHMARK(expOneByOne);

}  // namespace
}  // namespace epr::integerspin
