// The line shapes on an X-band sweep of 1000 G: one line of 5 G full width (shape 0 Gaussian,
// 1 Lorentzian, 2 Voigt of 3 G and 3 G), absorption or first harmonic, added into a trace of
// 1024 and 8192 points (a Lorentzian's reach, 500 widths, covers the whole sweep; a
// Gaussian's about 11 G), a whole stick spectrum broadened by either sum, and the
// pseudo-modulation of an absorption.

#include <benchmark/benchmark.h>

#include <vector>

#include "lineshape/broadening.hpp"
#include "lineshape/line_adding.hpp"
#include "lineshape/modulation.hpp"

namespace epr::lineshape {
namespace {

constexpr double kFieldMin = 3000.0;
constexpr double kSweepWidth = 1000.0;
constexpr double kLineWidth = 5.0;

LineShape shapeOf(int which) {
    switch (which) {
        case 0:
            return {ShapeKind::gaussian, kLineWidth, 0.0};
        case 1:
            return {ShapeKind::lorentzian, 0.0, kLineWidth};
        default:
            return {ShapeKind::voigt, 0.6 * kLineWidth, 0.6 * kLineWidth};
    }
}

SampleGrid gridOf(std::size_t points) {
    return {kFieldMin, kSweepWidth / static_cast<double>(points - 1)};
}

void addOneLine(benchmark::State& state) {
    const auto profile =
        lineProfile(shapeOf(static_cast<int>(state.range(0))), static_cast<int>(state.range(2)));
    const auto points = static_cast<std::size_t>(state.range(1));
    std::vector<double> trace(points, 0.0);
    const SampleGrid grid = gridOf(points);
    int call = 0;
    for (auto _ : state) {
        // Centres a little apart, so no two calls in a row are the same.
        const double centre = kFieldMin + 0.4 * kSweepWidth + 1e-3 * (call++ % 1000);
        addLine(trace, grid, *profile, {centre, 1.0});
        benchmark::DoNotOptimize(trace.data());
    }
}
BENCHMARK(addOneLine)
    ->ArgNames({"shape", "points", "harmonic"})
    ->ArgsProduct({{0, 1, 2}, {1024, 8192}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// A stick at every point (a powder pattern's histogram), the first harmonic of a 5 G
// Lorentzian or Voigt; method 1 direct, 2 by transform.
void broadenStickSpectrum(benchmark::State& state) {
    const auto profile = lineProfile(shapeOf(static_cast<int>(state.range(0))), 1);
    const auto points = static_cast<std::size_t>(state.range(1));
    const auto method = static_cast<BroadeningMethod>(state.range(2));
    std::vector<double> sticks(points);
    for (std::size_t i = 0; i < points; ++i) {
        sticks[i] = 1.0 + static_cast<double>(i % 7);
    }
    std::vector<double> result(points);
    for (auto _ : state) {
        benchmark::DoNotOptimize(broadenSticks(sticks, gridOf(points), *profile, result, method));
    }
}
BENCHMARK(broadenStickSpectrum)
    ->ArgNames({"shape", "points", "method"})
    ->ArgsProduct({{0, 1, 2}, {1024, 8192}, {1, 2}})
    ->Unit(benchmark::kMicrosecond);

// A Lorentzian absorption modulated at 2 G peak to peak, first harmonic.
void pseudoModulation(benchmark::State& state) {
    const auto points = static_cast<std::size_t>(state.range(0));
    const SampleGrid grid = gridOf(points);
    std::vector<double> absorption(points, 0.0);
    addLine(absorption, grid, *lineProfile(shapeOf(1), 0), {kFieldMin + 0.5 * kSweepWidth, 1.0});
    std::vector<double> result(points);
    for (auto _ : state) {
        benchmark::DoNotOptimize(modulatedHarmonic(absorption, grid, 1, 2.0, result));
    }
}
BENCHMARK(pseudoModulation)->ArgName("points")->Arg(1024)->Arg(8192)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace epr::lineshape
