#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "radicals/radical_spectrum.hpp"

namespace epr::radicals {
namespace {

struct Case {
    const char* name;
    std::array<int, kMaxNuclei> twiceSpin;
    std::array<float, kMaxNuclei> splitting;
};

constexpr std::array<float, kMaxNuclei> kDistinct{0.53f, 0.97f, 1.31f, 1.79f,
                                                  2.23f, 2.71f, 3.17f, 3.59f};

// The multiplets of the performance targets; the benchmark argument is the index.
const std::array<Case, 7> kCases{{
    {"single line (defaults)", {}, {}},
    {"2304 inequivalent lines",
     {1, 1, 2, 2, 3, 3, 1, 1},
     {12.1f, 7.3f, 5.9f, 3.3f, 2.6f, 1.45f, 0.9f, 0.35f}},
    {"10^6 lines, six inequivalent spin-9/2", {9, 9, 9, 9, 9, 9, 0, 0}, kDistinct},
    {"10^8 lines, eight inequivalent spin-9/2", {9, 9, 9, 9, 9, 9, 9, 9}, kDistinct},
    {"10^8 lines, eight equivalent spin-9/2",
     {9, 9, 9, 9, 9, 9, 9, 9},
     {1.7f, 1.7f, 1.7f, 1.7f, 1.7f, 1.7f, 1.7f, 1.7f}},
    {"10^4 lines, four inequivalent spin-9/2", {9, 9, 9, 9, 0, 0, 0, 0}, kDistinct},
    {"10^8 lines, couplings 0.77 ... 3.36 G in steps of 0.37",
     {9, 9, 9, 9, 9, 9, 9, 9},
     {0.77f, 1.14f, 1.51f, 1.88f, 2.25f, 2.62f, 2.99f, 3.36f}},
}};

void radicalSpectrumOn(benchmark::State& bench, MultipletPath path) {
    const Case& c = kCases[static_cast<std::size_t>(bench.range(0))];
    auto state = std::make_unique<CorvanelState>();
    state->twiceSpin = c.twiceSpin;
    state->splitting = c.splitting;
    for (auto _ : bench) {
        radicalSpectrum(*state, {path});
        benchmark::DoNotOptimize(state->simulatedTrace.values.data());
    }
    bench.SetLabel(c.name);
}

void automatic(benchmark::State& bench) {
    radicalSpectrumOn(bench, MultipletPath::automatic);
}
void merged(benchmark::State& bench) {
    radicalSpectrumOn(bench, MultipletPath::merged);
}
void lineByLine(benchmark::State& bench) {
    radicalSpectrumOn(bench, MultipletPath::lineByLine);
}

BENCHMARK(automatic)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
BENCHMARK(merged)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
BENCHMARK(lineByLine)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(lineByLine)->Arg(5)->Unit(benchmark::kMillisecond);
// The reference on 10^8 lines takes seconds per run: two runs only.
BENCHMARK(lineByLine)->DenseRange(3, 4)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace epr::radicals
