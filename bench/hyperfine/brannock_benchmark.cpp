#include <benchmark/benchmark.h>

#include <memory>

#include "hyperfine/hyperfine_kernel.hpp"

namespace epr::hyperfine {
namespace {

void copperCase(BrannockParameters& p) {
    auto& c1 = p.components[0];
    c1.gZ = 2.2f;
    c1.gY = c1.gX = 2.05f;
    c1.metalSpin = 1.5f;
    c1.metalAZ = 180.0f;
    c1.metalAY = c1.metalAX = 20.0f;
    c1.ligandSpin = 1.0f;
    c1.ligandCount = 4;
    c1.ligandAZ = c1.ligandAY = c1.ligandAX = 14.0f;
    c1.naturalAbundance = -1;
    // A second copper site without resolved ligands.
    auto& c2 = p.components[1];
    c2.gZ = 2.25f;
    c2.gY = c2.gX = 2.06f;
    c2.metalSpin = 1.5f;
    c2.metalAZ = 170.0f;
    c2.metalAY = c2.metalAX = 15.0f;
    c2.naturalAbundance = -1;
    c2.relativeIntensity = 0.3f;
}

void BM_UpdateSpectrumDefaults(benchmark::State& state) {
    const auto p = std::make_unique<BrannockParameters>();
    for (auto _ : state) {
        updateSpectrum(*p, p->simulatedTrace);
        benchmark::DoNotOptimize(p->simulatedTrace.values.data());
    }
}
BENCHMARK(BM_UpdateSpectrumDefaults)->Unit(benchmark::kMillisecond);

void BM_UpdateSpectrumCopperWithLigands(benchmark::State& state) {
    const auto p = std::make_unique<BrannockParameters>();
    copperCase(*p);
    int rows = 0;
    Progress progress;
    progress.reach = [&rows](int, int row) { rows = row; };
    for (auto _ : state) {
        updateSpectrum(*p, p->simulatedTrace, progress);
        benchmark::DoNotOptimize(p->simulatedTrace.values.data());
    }
    benchmark::DoNotOptimize(rows);
}
BENCHMARK(BM_UpdateSpectrumCopperWithLigands)->Unit(benchmark::kMillisecond);

void BM_LargestMultiplet(benchmark::State& state) {
    // Six spin-5/2 ligands and a spin-9/2 extra ligand on a spin-9/2 metal: 10 x 10 x 31 lines
    // per orientation, on a 20 x 10 grid.
    const auto p = std::make_unique<BrannockParameters>();
    auto& c = p->components[0];
    c.metalSpin = 4.5f;
    c.metalAZ = 60.0f;
    c.metalAX = c.metalAY = 20.0f;
    c.ligandSpin = 2.5f;
    c.ligandCount = 6;
    c.ligandAZ = c.ligandAY = c.ligandAX = 3.0f;
    c.extraSpin = 4.5f;
    c.extraAZ = c.extraAY = c.extraAX = 5.0f;
    p->thetaSteps = 20;
    p->phiSteps = 10;
    for (auto _ : state) {
        updateSpectrum(*p, p->simulatedTrace);
        benchmark::DoNotOptimize(p->simulatedTrace.values.data());
    }
}
BENCHMARK(BM_LargestMultiplet)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace epr::hyperfine
