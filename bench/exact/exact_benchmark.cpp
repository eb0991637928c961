#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "numerics/exact/exact_powder.hpp"
#include "numerics/exact/resonances.hpp"

// The exact engine: resonances of one orientation, and whole powder averages (the lines handed
// over, not drawn), with the grid sizes as counters.
namespace epr::exact {
namespace {

constexpr double kFrequency = 9500.0;

SpinSystem copper(bool axial) {
    SpinSystem s;
    s.g = principalTensor(axial ? std::array<double, 3>{2.05, 2.05, 2.26}
                                : std::array<double, 3>{2.03, 2.08, 2.25});
    s.nuclei.push_back({1.5, 1.4824,
                        principalTensor(axial ? std::array<double, 3>{45.0, 45.0, 560.0}
                                              : std::array<double, 3>{30.0, 60.0, 540.0}),
                        Tensor::Zero()});
    return s;
}

SpinSystem highSpin(bool withNucleus) {
    SpinSystem s;
    s.electronSpin = 2.5;
    if (withNucleus) {
        // Mn(II): small D (a third of h nu), I = 5/2.
        s.zeroField = zeroFieldTensor(kFrequency / 3.0, kFrequency / 30.0);
        s.nuclei.push_back({2.5, 1.3819, Tensor::Identity() * 265.0, Tensor::Zero()});
    } else {
        // Fe(III): D far above h nu, E/D = 0.1.
        s.zeroField = zeroFieldTensor(1.0 * kMHzPerWavenumber, 0.1 * kMHzPerWavenumber);
    }
    return s;
}

// S = 5/2 with isotropic g 2, D in wavenumbers and E/D, as Quellary's exact model has it.
SpinSystem ironWith(double d, double rhombicity) {
    SpinSystem s;
    s.electronSpin = 2.5;
    s.zeroField = zeroFieldTensor(d * kMHzPerWavenumber, rhombicity * d * kMHzPerWavenumber);
    return s;
}

struct Case {
    SpinSystem system;
    double fieldMin, fieldMax, halfWidth;
};

Case caseOf(int which) {
    switch (which) {
        case 0:
            return {copper(true), 2600.0, 3700.0, 8.0};
        case 1:
            return {copper(false), 2600.0, 3700.0, 8.0};
        case 2:
            return {highSpin(false), 500.0, 4500.0, 15.0};
        case 3:
            return {highSpin(true), 1000.0, 5500.0, 5.0};
        case 4:
            return {ironWith(1.0, 1.0 / 3.0), 0.0, 5000.0, 21.0};
        case 5:
            return {ironWith(0.2, 0.1), 0.0, 5000.0, 21.0};
        default: {
            // Rhombic copper with A along a tilted frame: only n and -n agree.
            SpinSystem tilted = copper(false);
            tilted.nuclei[0].hyperfine = principalTensor({30.0, 60.0, 540.0}, {0.3, 0.5, 0.2});
            return {tilted, 2600.0, 3700.0, 8.0};
        }
    }
}

void oneOrientation(benchmark::State& state) {
    const Case c = caseOf(static_cast<int>(state.range(0)));
    const SpinHamiltonian h = buildHamiltonian(c.system);
    ResonanceFinder finder(h);
    std::vector<Resonance> found;
    const Direction n(std::sin(0.7) * std::cos(0.3), std::sin(0.7) * std::sin(0.3), std::cos(0.7));
    for (auto _ : state) {
        found.clear();
        finder.fieldResonances(n, kFrequency, c.fieldMin, c.fieldMax, {}, found);
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["lines"] = static_cast<double>(found.size());
    state.counters["dimension"] = h.dimension;
    state.counters["solves"] =
        static_cast<double>(finder.diagonalisations()) / static_cast<double>(state.iterations());
}
// 0 axial copper, 1 rhombic copper, 2 S = 5/2 large D, 3 S = 5/2 with I = 5/2, 4 S = 5/2 at
// E/D = 1/3, 5 S = 5/2 with D = 0.2 cm-1 (near h nu), 6 rhombic copper with A tilted
BENCHMARK(oneOrientation)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

void powderAverage(benchmark::State& state) {
    const Case c = caseOf(static_cast<int>(state.range(0)));
    const SpinHamiltonian h = buildHamiltonian(c.system);
    PowderOptions options;
    options.narrowestHalfWidth = c.halfWidth;
    options.margin = 4.0 * c.halfWidth;
    options.threads = static_cast<int>(state.range(1));
    PowderSummary summary;
    double total = 0.0;
    for (auto _ : state) {
        summary =
            averageOverPowder(h, powderSymmetry(c.system), {c.fieldMin, c.fieldMax, kFrequency},
                              options, [&](std::span<const PowderLine> lines) {
                                  for (const PowderLine& line : lines) {
                                      total += line.weight;
                                  }
                              });
    }
    benchmark::DoNotOptimize(total);
    state.counters["coarse"] = summary.coarseOrientations;
    state.counters["fine"] = static_cast<double>(summary.cosThetaNodes) * summary.phiNodes;
    state.counters["solvedFine"] = summary.solvedFineOrientations;
    state.counters["solves"] = static_cast<double>(summary.diagonalisations);
    state.counters["searched"] = summary.searchedOrientations;
    state.counters["searchSolves"] = static_cast<double>(summary.searchDiagonalisations);
}
// Arguments: the case as above, the threads.
BENCHMARK(powderAverage)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {1}})
    ->Args({5, 8})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace epr::exact
