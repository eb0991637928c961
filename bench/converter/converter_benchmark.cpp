#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "converter/convert_to_1024.hpp"
#include "converter/derived_traces.hpp"
#include "converter/master_file.hpp"
#include "numerics/first_integral.hpp"

namespace epr::converter {
namespace {

// A two-column master file of 9999 field and amplitude lines behind two heading lines.
std::string masterText() {
    std::string text = "field amplitude\nmeasured spectrum\n";
    for (int i = 0; i < 9999; ++i) {
        const double x = (i - 5000) / 300.0;
        text +=
            std::to_string(3000.0 + 0.1 * i) + " " + std::to_string(-x * std::exp(-x * x)) + "\n";
    }
    return text;
}

void BM_ReadMasterValues(benchmark::State& loop) {
    const std::string text = masterText();
    auto state = std::make_unique<ConverterState>();
    state->skipLines = 2;
    state->twoColumn = -1;
    for (auto _ : loop) {
        openMasterText(*state, text);
        benchmark::DoNotOptimize(readMasterValues(*state));
    }
}
BENCHMARK(BM_ReadMasterValues);

void BM_ConvertTo1024(benchmark::State& loop) {
    const auto count = static_cast<int>(loop.range(0));
    auto state = std::make_unique<ConverterState>();
    for (auto _ : loop) {
        loop.PauseTiming();
        state->rawCount = count;
        for (int i = 0; i < count; ++i) {
            state->rawValues[static_cast<std::size_t>(i)] = std::sin(0.01f * static_cast<float>(i));
        }
        loop.ResumeTiming();
        benchmark::DoNotOptimize(convertTo1024(*state));
    }
}
BENCHMARK(BM_ConvertTo1024)->Arg(20)->Arg(3000)->Arg(9999);

void BM_SmoothedSecondDerivative(benchmark::State& loop) {
    auto state = std::make_unique<ConverterState>();
    for (std::size_t i = 0; i < 1024; ++i) {
        state->convertedTrace.values[i] = std::sin(0.02f * static_cast<float>(i));
    }
    state->filterWidth = static_cast<int>(loop.range(0));
    for (auto _ : loop) {
        benchmark::DoNotOptimize(smoothedSecondDerivative(*state));
    }
}
BENCHMARK(BM_SmoothedSecondDerivative)->Arg(1)->Arg(5)->Arg(512);

void BM_FirstIntegral(benchmark::State& loop) {
    std::array<float, kTraceCapacity> source{};
    std::array<float, kTraceCapacity> result{};
    for (std::size_t i = 0; i < source.size(); ++i) {
        source[i] = std::sin(0.02f * static_cast<float>(i));
    }
    for (auto _ : loop) {
        benchmark::DoNotOptimize(numerics::firstIntegral(1, 1024, source, 2.0f, result));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FirstIntegral);

}  // namespace
}  // namespace epr::converter
