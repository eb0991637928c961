// The fit's targets on synthetic spectra made with the suite's own simulators plus 2 % Gaussian
// noise of the peak-to-peak: each benchmark reports the largest error of its parameters against
// the truth (counters) beside its time. The CPU time is the whole process's: the fits simulate
// on every core.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/fitting/fit_cases.hpp"
#include "fitting/fit_problem.hpp"
#include "fitting/fit_request.hpp"
#include "fitting/record_simulation.hpp"

namespace epr::fitting {
namespace {

constexpr double kNoise = 0.02;

using benchmarks::Case;

template <class Record>
const ParameterDescription<Record>& described(const FitTarget<Record>& target,
                                              const std::string& name) {
    return requireParameter<Record>(target.parameters(), name);
}

// Fits the case once per iteration; the counters give the largest absolute error of the
// parameters whose names start with each prefix.
template <class Record>
void runCase(benchmark::State& state, const Case<Record>& c,
             const std::vector<std::string>& prefixes) {
    auto base = std::make_unique<Record>();
    for (const auto& parameter : c.target.parameters()) {
        parameter.set(*base, parameter.start);
    }
    for (const auto& [name, value] : c.fixed) {
        described(c.target, name).set(*base, value);
    }
    if (c.prepare) {
        c.prepare(*base);
    }
    auto truth = std::make_unique<Record>(*base);
    for (const auto& [name, value] : c.truth) {
        described(c.target, name).set(*truth, value);
    }
    c.target.compute(*truth, Progress{});
    FitProblem problem;
    std::mt19937 random(11);
    std::normal_distribution<double> gauss(0.0, kNoise);
    for (const float value : ((*truth).*(c.target.simulated)).values) {
        problem.measured.push_back(value + gauss(random));
    }
    std::vector<const ParameterDescription<Record>*> varied;
    for (const auto& [name, start] : c.varied) {
        const auto& parameter = described(c.target, name);
        varied.push_back(&parameter);
        VariedParameter v{name,
                          parameter.unit,
                          start,
                          parameter.bounds.lower,
                          parameter.bounds.upper,
                          stepKindOf(parameter)};
        if (c.method == Method::global) {
            v.lower = std::max(v.lower, start - c.searchReach * std::fabs(start));
            v.upper = std::min(v.upper, start + c.searchReach * std::fabs(start));
        }
        problem.parameters.push_back(v);
    }
    // The fields of the points, for the steps of the derivatives.
    const int n = usablePointCount(base->sweep);
    problem.firstField = base->sweep.fieldMin;
    problem.fieldStep =
        (static_cast<double>(base->sweep.fieldMax) - base->sweep.fieldMin) / (n - 1);
    problem.frequency = base->sweep.frequency;
    std::vector<Tie<Record>> ties;
    for (const auto& [follower, leader] : c.ties) {
        for (std::size_t j = 0; j < c.varied.size(); ++j) {
            if (c.varied[j].first == leader) {
                ties.push_back({&described(c.target, follower), j});
            }
        }
    }
    const Record& start = *base;
    problem.makeSimulation = [&start, &c, varied, ties] {
        return std::make_unique<RecordSimulation<Record>>(start, c.target, varied, ties,
                                                          Progress{});
    };
    FitOptions options;
    options.method = c.method;
    FitResult result;
    for (auto _ : state) {
        result = fitSpectrum(problem, options);
        benchmark::ClobberMemory();
    }
    if (c.axesExchangeable && std::fabs(result.values[1] - c.truth.at(c.varied[1].first)) >
                                  std::fabs(result.values[1] - c.truth.at(c.varied[2].first))) {
        std::swap(result.values[1], result.values[2]);
        std::swap(result.values[4], result.values[5]);
    }
    for (const std::string& prefix : prefixes) {
        double worst = 0.0;
        for (std::size_t j = 0; j < c.varied.size(); ++j) {
            const std::string& name = c.varied[j].first;
            if (name.find(prefix) != std::string::npos) {
                worst = std::max(worst, std::fabs(result.values[j] - c.truth.at(name)));
            }
        }
        state.counters["err_" + prefix] = worst;
    }
    state.counters["rms_over_noise"] = result.rms / kNoise;
    state.counters["simulations"] = result.simulations;
}

void BM_FitPellionSixParameters(benchmark::State& state) {
    const auto& c = benchmarks::pellionSixParameters();
    runCase(state, c, {"g", "width"});
}
BENCHMARK(BM_FitPellionSixParameters)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_FitBrannockAxialCopper(benchmark::State& state) {
    const auto& c = benchmarks::brannockAxialCopper();
    runCase(state, c, {".g", "metalA", "width", "ligandA"});
}
BENCHMARK(BM_FitBrannockAxialCopper)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_FitCorvanelTwoRadicals(benchmark::State& state) {
    const auto& c = benchmarks::corvanelTwoRadicals();
    runCase(state, c, {".a"});
}
BENCHMARK(BM_FitCorvanelTwoRadicals)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace epr::fitting
