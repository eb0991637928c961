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

#include "fitting/fit_problem.hpp"
#include "fitting/fit_request.hpp"
#include "fitting/record_simulation.hpp"
#include "hyperfine/brannock_parameter_table.hpp"
#include "hyperfine/hyperfine_kernel.hpp"
#include "radicals/corvanel_parameters.hpp"
#include "radicals/radical_spectrum.hpp"
#include "rhombic/pellion_parameters.hpp"
#include "rhombic/powder_kernel.hpp"

namespace epr::fitting {
namespace {

constexpr double kNoise = 0.02;

template <class Record>
struct Case {
    FitTarget<Record> target;
    std::map<std::string, double> fixed;  // besides the start values of the dialog
    std::map<std::string, double> truth;
    std::vector<std::pair<std::string, double>> varied;  // name, start
    std::vector<std::pair<std::string, std::string>> ties;
    std::function<void(Record&)> prepare = {};  // settings that are not parameters
    // The truth's y and x axes may come out named the other way round (varied 1 <-> 2 and
    // 4 <-> 5): the same spectrum.
    bool axesExchangeable = false;
    Method method = Method::levmar;
    // A global search looks within this part of each start around it, as eprsim fit's does
    // without --range.
    double searchReach = 0.25;
};

template <class Record>
const ParameterDescription<Record>& described(const FitTarget<Record>& target,
                                              const std::string& name) {
    return *findParameter<Record>(target.parameters(), name);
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

// Six parameters from 0.03 off in each g and 30 % off in each width.
void BM_FitPellionSixParameters(benchmark::State& state) {
    using rhombic::PowderParameters;
    static const Case<PowderParameters> c{
        {rhombic::pellionParameters,
         [](PowderParameters& r, const Progress& p) {
             return rhombic::simulateRhombicPowder(r, r.simulatedTrace, p);
         },
         &PowderParameters::simulatedTrace},
        {},
        {{"gZ", 2.05}, {"gY", 1.94}, {"gX", 1.90}, {"widthZ", 15}, {"widthY", 12}, {"widthX", 18}},
        {{"gZ", 2.08},
         {"gY", 1.97},
         {"gX", 1.87},
         {"widthZ", 19.5},
         {"widthY", 8.4},
         {"widthX", 23.4}},
        {},
        {},
        true};
    runCase(state, c, {"g", "width"});
}
BENCHMARK(BM_FitPellionSixParameters)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Axial copper with four nitrogens, seven parameters from 5 % off, gY, metalAY and widthY tied
// to their x values. 5 % in gZ
// moves the parallel lines by 0.8 of their splitting: the start lies in the basin of the comb
// one line off, where every local search from it ends (smoothed stages or not), so this fit is
// the global search through the box around the start.
void BM_FitBrannockAxialCopper(benchmark::State& state) {
    using hyperfine::BrannockParameters;
    static const Case<BrannockParameters> c{
        {hyperfine::brannockParameters,
         [](BrannockParameters& r, const Progress& p) {
             return hyperfine::updateSpectrum(r, r.simulatedTrace, p);
         },
         &BrannockParameters::simulatedTrace},
        {{"fieldMin", 2600},
         {"fieldMax", 3600},
         {"c1.metalSpin", 1.5},
         {"c1.ligandSpin", 1},
         {"c1.ligandCount", 4},
         {"c1.ligandAY", 14},
         {"c1.ligandAX", 14},
         {"c1.widthY", 12},
         {"c1.metalAY", 15},
         {"c1.gY", 2.05}},
        {{"c1.gZ", 2.26},
         {"c1.gX", 2.05},
         {"c1.metalAZ", 175},
         {"c1.metalAX", 15},
         {"c1.widthZ", 12},
         {"c1.widthX", 12},
         {"c1.ligandAZ", 14}},
        {{"c1.gZ", 2.26 * 1.05},
         {"c1.gX", 2.05 * 0.95},
         {"c1.metalAZ", 175 * 0.95},
         {"c1.metalAX", 15 * 1.05},
         {"c1.widthZ", 12 * 1.05},
         {"c1.widthX", 12 * 0.95},
         {"c1.ligandAZ", 14 * 1.05}},
        // Axial: every perpendicular value follows its x value, so each simulation stays axial
        // and the converged average needs one azimuth (a spectrum off axial by a little asks
        // for four: more than three times the time of a simulation).
        {{"c1.gY", "c1.gX"}, {"c1.metalAY", "c1.metalAX"}, {"c1.widthY", "c1.widthX"}},
        // The fit uses the converged orientation average: the grid's ripple would bias it.
        [](BrannockParameters& r) { r.powderAverage = PowderAverage::converged; },
        false,
        Method::global};
    runCase(state, c, {".g", "metalA", "width", "ligandA"});
}
BENCHMARK(BM_FitBrannockAxialCopper)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Two radicals: three couplings on the first, the two the second one has, from 20 % off.
void BM_FitCorvanelTwoRadicals(benchmark::State& state) {
    using radicals::CorvanelState;
    static const Case<CorvanelState> c{
        {radicals::corvanelParameters,
         [](CorvanelState& r, const Progress&) {
             radicals::radicalSpectrum(r);
             return Completion::finished;
         },
         &CorvanelState::simulatedTrace},
        {{"fieldMin", 3300},
         {"fieldMax", 3440},
         {"linewidth", 2},
         {"c1.n1", 1},
         {"c1.n2", 2},
         {"c1.n3", 1},
         {"c1.g", 2.0058},
         {"c2.n1", 1},
         {"c2.n2", 2},
         {"c2.g", 1.995},
         {"c2.ratio", 0.7}},
        {{"c1.a1", 8.0}, {"c1.a2", 15.0}, {"c1.a3", 4.5}, {"c2.a1", 11.0}, {"c2.a2", 6.0}},
        {{"c1.a1", 8.0 * 1.2},
         {"c1.a2", 15.0 * 0.8},
         {"c1.a3", 4.5 * 1.2},
         {"c2.a1", 11.0 * 0.8},
         {"c2.a2", 6.0 * 1.2}},
        {}};
    runCase(state, c, {".a"});
}
BENCHMARK(BM_FitCorvanelTwoRadicals)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace epr::fitting
