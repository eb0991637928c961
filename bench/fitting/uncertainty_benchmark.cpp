// Whether the fit's printed uncertainties are honest on narrow lines: a nitroxide-like radical
// (one nucleus of spin 1) in Corvanel with half widths of 0.3 and 0.8 G on the default sweep
// (0.2 G per point), simulated at the fields of the sweep, plus 1 % Gaussian noise of the
// peak-to-peak from a fixed random-number state. Each realisation is fitted from a start a
// little off; the counters give, per parameter, the mean printed sigma over the scatter of the
// fitted values (1 is honest; "within a factor 2" is 0.5 ... 2).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fitting/fit_problem.hpp"
#include "fitting/fit_request.hpp"
#include "fitting/record_simulation.hpp"
#include "radicals/corvanel_fit_target.hpp"
#include "radicals/corvanel_parameters.hpp"

namespace epr::fitting {
namespace {

using radicals::CorvanelState;

constexpr double kNoise = 0.01;
constexpr int kRealisations = 40;
constexpr double kG = 2.0058;
constexpr double kSplitting = 15.6;

const ParameterDescription<CorvanelState>& described(const std::string& name) {
    return requireParameter<CorvanelState>(radicals::corvanelParameters(), name);
}

void BM_NarrowLineUncertainty(benchmark::State& state) {
    const double halfWidth = static_cast<double>(state.range(0)) / 10.0;
    const FitTarget<CorvanelState>& target = radicals::corvanelFitTarget().target;
    auto base = std::make_unique<CorvanelState>();
    for (const auto& parameter : radicals::corvanelParameters()) {
        parameter.set(*base, parameter.start);
    }
    described("c1.n1").set(*base, 2);
    described("c1.a1").set(*base, kSplitting);
    described("c1.g").set(*base, kG);
    described("linewidth").set(*base, halfWidth);
    auto truth = std::make_unique<CorvanelState>(*base);
    computeAtSweepFields(target, *truth, Progress{});

    const std::vector<std::pair<std::string, double>> varied = {
        {"c1.g", kG + 2.0e-5}, {"c1.a1", kSplitting * 1.01}, {"linewidth", halfWidth * 1.05}};
    std::vector<const ParameterDescription<CorvanelState>*> parameters;
    FitProblem problem;
    for (const auto& [name, start] : varied) {
        const auto& parameter = described(name);
        parameters.push_back(&parameter);
        problem.parameters.push_back({name, parameter.unit, start, parameter.bounds.lower,
                                      parameter.bounds.upper, stepKindOf(parameter)});
    }
    const int n = usablePointCount(base->sweep);
    problem.firstField = base->sweep.fieldMin;
    problem.fieldStep =
        (static_cast<double>(base->sweep.fieldMax) - base->sweep.fieldMin) / (n - 1);
    problem.frequency = base->sweep.frequency;
    const CorvanelState& start = *base;
    problem.makeSimulation = [&start, &target, parameters] {
        return std::make_unique<RecordSimulation<CorvanelState>>(
            start, target, parameters, std::vector<Tie<CorvanelState>>{}, Progress{});
    };

    const std::size_t p = varied.size();
    std::vector<std::vector<double>> fitted(p);
    std::vector<double> printed(p, 0.0);
    for (auto _ : state) {
        std::mt19937 random(2024);
        std::normal_distribution<double> gauss(0.0, kNoise);
        for (auto& values : fitted) {
            values.clear();
        }
        printed.assign(p, 0.0);
        for (int r = 0; r < kRealisations; ++r) {
            problem.measured.clear();
            for (int i = 0; i < n; ++i) {
                problem.measured.push_back(
                    truth->simulatedTrace.values[static_cast<std::size_t>(i)] + gauss(random));
            }
            const FitResult result = fitSpectrum(problem, {});
            for (std::size_t j = 0; j < p; ++j) {
                fitted[j].push_back(result.values[j]);
                printed[j] += result.uncertainties[j] / kRealisations;
            }
        }
    }
    const char* names[] = {"g", "a1", "width"};
    for (std::size_t j = 0; j < p; ++j) {
        double mean = 0.0;
        for (const double v : fitted[j]) {
            mean += v / kRealisations;
        }
        double spread = 0.0;
        for (const double v : fitted[j]) {
            spread += (v - mean) * (v - mean) / (kRealisations - 1);
        }
        state.counters[std::string("sigma_over_scatter_") + names[j]] =
            printed[j] / std::sqrt(spread);
    }
    state.counters["sigma_g"] = printed[0];
}
BENCHMARK(BM_NarrowLineUncertainty)
    ->Arg(3)
    ->Arg(8)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace epr::fitting
