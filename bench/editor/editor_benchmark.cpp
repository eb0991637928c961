#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "editor/spectrum_pair.hpp"
#include "editor/spin_counting.hpp"

namespace epr::editor {
namespace {

std::unique_ptr<EditorState> pair() {
    auto state = std::make_unique<EditorState>();
    for (int i = 1; i <= 1024; ++i) {
        state->masterTrace.point(i) = std::sin(0.02f * static_cast<float>(i));
        state->slaveTrace.point(i) = 0.3f * std::cos(0.01f * static_cast<float>(i));
    }
    state->commonScale = 2.0f;
    state->slaveScale = 1.0f;
    state->masterSweep = {3000.0f, 4000.0f, 9500.0f, 1024};
    state->slaveSweep = {3050.0f, 4100.0f, 9400.0f, 1024};
    return state;
}

void BM_AdjustSlaveToMaster(benchmark::State& loop) {
    auto state = pair();
    const SpectrumTrace slave = state->slaveTrace;
    const SweepSettings slaveSweep = state->slaveSweep;
    for (auto _ : loop) {
        state->slaveTrace = slave;
        state->slaveSweep = slaveSweep;
        benchmark::DoNotOptimize(adjustSlaveToMaster(*state));
    }
}
BENCHMARK(BM_AdjustSlaveToMaster);

void BM_SubtractAndIntegrate(benchmark::State& loop) {
    auto state = pair();
    state->leftLimit = 100;
    state->rightLimit = 900;
    for (auto _ : loop) {
        benchmark::DoNotOptimize(subtractSlave(*state));
        benchmark::DoNotOptimize(integrateSpectrum(*state));
    }
}
BENCHMARK(BM_SubtractAndIntegrate);

}  // namespace
}  // namespace epr::editor
