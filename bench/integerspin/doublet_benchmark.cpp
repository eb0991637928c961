#include <benchmark/benchmark.h>

#include <memory>

#include "integerspin/doublet_simulation.hpp"

namespace epr::integerspin {
namespace {

// The default spectra (999 rows of the cos(theta) grid) and finer grids.
void simulateDualMode(benchmark::State& state) {
    auto p = std::make_unique<DoubletParameters>();
    p->cosThetaSteps = static_cast<int>(state.range(0));
    for (auto _ : state) {
        simulateDoubletDualMode(*p, p->parallelTrace, p->normalTrace);
        benchmark::DoNotOptimize(p->parallelTrace.values.data());
        benchmark::DoNotOptimize(p->normalTrace.values.data());
    }
    state.counters["rows"] = static_cast<double>(p->cosThetaSteps - 1);
}
BENCHMARK(simulateDualMode)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace epr::integerspin
