#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "gstrain/strain_kernel.hpp"

namespace epr::gstrain {
namespace {

std::unique_ptr<MarlinthParameters> builtRecord() {
    auto p = std::make_unique<MarlinthParameters>();
    // Builds the line table, as the first computation of a run does.
    sumStrainComponents(*p, p->simulatedTrace);
    return p;
}

// The defaults: one species, 100 x 99 directions on a grid of 1024 g-values.
void oneSpeciesDefaults(benchmark::State& state) {
    const auto p = builtRecord();
    for (auto _ : state) {
        sumStrainComponents(*p, p->simulatedTrace);
        benchmark::DoNotOptimize(p->simulatedTrace.values.data());
    }
    state.counters["directions"] = 100.0 * 99.0;
}
BENCHMARK(oneSpeciesDefaults)->Unit(benchmark::kMicrosecond);

// Five species from 150 gauss on: a grid of 16384 g-values.
void fiveSpeciesFrom150Gauss(benchmark::State& state) {
    const auto p = builtRecord();
    p->sweep.fieldMin = 150.0f;
    for (std::size_t k = 0; k < kSpeciesCount; ++k) {
        auto& s = p->species[k];
        s.enabled = kFlagOn;
        s.gX = 1.9f + 0.05f * static_cast<float>(k);
        s.gY = 1.94f + 0.05f * static_cast<float>(k);
        s.gZ = 2.05f + 0.05f * static_cast<float>(k);
        s.wXY = 0.002f * static_cast<float>(k);
    }
    for (auto _ : state) {
        sumStrainComponents(*p, p->simulatedTrace);
        benchmark::DoNotOptimize(p->simulatedTrace.values.data());
    }
}
BENCHMARK(fiveSpeciesFrom150Gauss)->Unit(benchmark::kMillisecond);

// Line accumulation alone, for lines of the default width (b about 25 cells).
void addStrainLineThroughput(benchmark::State& state) {
    const auto p = builtRecord();
    const StrainGrid grid = makeStrainGrid(p->sweep);
    std::vector<float> cells(static_cast<std::size_t>(3 * grid.points));
    const float width = static_cast<float>(state.range(0)) * grid.gStep / kStrainLineReach;
    float centre = 1.8f;
    for (auto _ : state) {
        addStrainLine(cells, strainLineTable(), 1.0f, width, centre, grid);
        centre = centre > 2.1f ? 1.8f : centre + 0.00037f;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(addStrainLineThroughput)->Arg(25)->Arg(200);

}  // namespace
}  // namespace epr::gstrain
