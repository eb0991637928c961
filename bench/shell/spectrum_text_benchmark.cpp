// The text of a 1024-point spectrum file, as every --out and Store button writes it.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "shell/spectrum_file.hpp"

namespace {

void BM_SpectrumFileText(benchmark::State& state) {
    std::vector<float> values(1024);
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] =
            std::sin(0.01f * static_cast<float>(i)) * std::exp(-0.002f * static_cast<float>(i));
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(epr::spectrumFileText(values));
    }
}
BENCHMARK(BM_SpectrumFileText)->Unit(benchmark::kMicrosecond);

}  // namespace
