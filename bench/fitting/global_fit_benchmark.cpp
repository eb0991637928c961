// Fits over several spectra with one model, on synthetic sets made with the suite's own
// simulators plus Gaussian noise of each spectrum's peak-to-peak: each benchmark reports the
// errors against the truth (counters) beside its wall and CPU time. The problems are built as
// eprsim fit builds them (buildFitProblem per spectrum, joinSpectra), with every core.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fitting/bootstrap.hpp"
#include "fitting/fit_problem.hpp"
#include "fitting/program_problem.hpp"
#include "fitting/program_set.hpp"
#include "hyperfine/brannock_fit_target.hpp"
#include "radicals/corvanel_fit_target.hpp"
#include "rhombic/pellion_fit_target.hpp"

namespace epr::fitting {
namespace {

using Values = std::vector<std::pair<std::string, double>>;

template <class Record>
const ParameterDescription<Record>& described(const ProgramFit<Record>& fit,
                                              const std::string& name) {
    return requireParameter<Record>(fit.target.parameters(), name);
}

// A record at the program's start values with `values` set (by name, in order).
template <class Record>
std::unique_ptr<Record> recordWith(const ProgramFit<Record>& fit, const Values& values) {
    auto record = std::make_unique<Record>();
    for (const auto& parameter : fit.target.parameters()) {
        parameter.set(*record, parameter.start);
    }
    for (const auto& [name, value] : values) {
        requireParameter<Record>(fit.target.parameters(), name).set(*record, value);
    }
    return record;
}

// The record's spectrum at `truth` plus noise of `noise` of its peak-to-peak, loaded as its
// measured trace.
template <class Record>
void measureWithNoise(const ProgramFit<Record>& fit, Record& record, const Values& truth,
                      double noise, std::mt19937& random) {
    auto made = std::make_unique<Record>(record);
    for (const auto& [name, value] : truth) {
        requireParameter<Record>(fit.target.parameters(), name).set(*made, value);
    }
    computeAtSweepFields(fit.target, *made, Progress{});
    const int n = usablePointCount(record.sweep);
    const auto simulated = ((*made).*(fit.target.simulated)).first(n);
    const auto [low, high] = std::minmax_element(simulated.begin(), simulated.end());
    std::normal_distribution<double> gauss(0.0, noise * (*high - *low));
    SpectrumTrace& measured = record.*(fit.measured);
    for (int i = 0; i < n; ++i) {
        measured.values[static_cast<std::size_t>(i)] =
            static_cast<float>(simulated[static_cast<std::size_t>(i)] + gauss(random));
    }
    measured.amplitude = 1.0f;
}

double fittedValue(const FitProblem& problem, const FitResult& result, const std::string& name) {
    for (std::size_t j = 0; j < problem.parameters.size(); ++j) {
        if (problem.parameters[j].name == name) {
            return result.values[j];
        }
    }
    return std::nan("");
}

using hyperfine::BrannockParameters;

// Axial copper (63/65Cu, I = 3/2) in the converged average, perpendicular values tied to x.
const Values kCopperTruth = {
    {"c1.gZ", 2.26}, {"c1.gX", 2.05}, {"c1.metalAZ", 175}, {"c1.metalAX", 15}};
FitRequest copperRequest(std::vector<std::string> varied) {
    FitRequest request;
    request.varied = std::move(varied);
    request.ties = {{"c1.gY", "c1.gX"}, {"c1.metalAY", "c1.metalAX"}, {"c1.widthY", "c1.widthX"}};
    return request;
}

std::unique_ptr<BrannockParameters> copperRecord(double fieldMin, double fieldMax, double frequency,
                                                 double width, const Values& start) {
    const auto& fit = hyperfine::brannockFitTarget();
    Values values = {{"c1.metalSpin", 1.5},  {"c1.widthZ", width},  {"c1.widthX", width},
                     {"c1.widthY", width},   {"c1.gY", 2.05},       {"c1.metalAY", 15},
                     {"fieldMin", fieldMin}, {"fieldMax", fieldMax}};
    values.insert(values.end(), start.begin(), start.end());
    auto record = recordWith(fit, values);
    record->sweep.frequency = static_cast<float>(frequency);
    record->powderAverage = PowderAverage::converged;
    return record;
}

// Copper at X- (9.5 GHz) and Q-band (34 GHz), 2 % noise: g and A shared, the widths local, from
// 1 % off in g and 5 % off in A and the widths. Counters: the errors of the set's fit and of
// the X-band spectrum alone.
void BM_CopperTwoFrequencies(benchmark::State& state) {
    const auto& fit = hyperfine::brannockFitTarget();
    const Values start = {{"c1.gZ", 2.26 * 1.01},
                          {"c1.gX", 2.05 * 0.99},
                          {"c1.metalAZ", 175 * 0.95},
                          {"c1.metalAX", 15 * 1.05}};
    std::mt19937 random(2024);
    auto xBand = copperRecord(2600, 3600, 9500, 12, start);
    auto qBand = copperRecord(10200, 12200, 34000, 25, start);
    measureWithNoise(fit, *xBand, kCopperTruth, 0.02, random);
    measureWithNoise(fit, *qBand, kCopperTruth, 0.02, random);
    for (auto* record : {xBand.get(), qBand.get()}) {
        const double width = described(fit, "c1.widthZ").get(*record);
        described(fit, "c1.widthZ").set(*record, width * 1.05);
        described(fit, "c1.widthX").set(*record, width * 0.95);
        described(fit, "c1.widthY").set(*record, width * 0.95);
    }
    FitChoices choices;
    choices.request =
        copperRequest({"c1.gZ", "c1.gX", "c1.metalAZ", "c1.metalAX", "c1.widthZ", "c1.widthX"});
    const std::vector<std::string> local = {"c1.widthZ", "c1.widthX"};
    const BrannockParameters* records[] = {xBand.get(), qBand.get()};
    const auto built =
        buildSpectrumSet(fit, std::span<const BrannockParameters* const>(records), choices, local);
    if (!built.refusal.empty()) {
        state.SkipWithError(built.refusal.c_str());
        return;
    }
    const auto alone = buildFitProblem(fit, *xBand, choices);
    FitResult result;
    FitResult single;
    for (auto _ : state) {
        result = fitSpectrum(built.set.problem, {});
    }
    single = fitSpectrum(alone.problem, {});
    const FitProblem& problem = built.set.problem;
    state.counters["gZ_error"] = std::fabs(fittedValue(problem, result, "c1.gZ") - 2.26);
    state.counters["gX_error"] = std::fabs(fittedValue(problem, result, "c1.gX") - 2.05);
    state.counters["AZ_error_G"] = std::fabs(fittedValue(problem, result, "c1.metalAZ") - 175);
    state.counters["AX_error_G"] = std::fabs(fittedValue(problem, result, "c1.metalAX") - 15);
    state.counters["gZ_sigma"] = result.uncertainties[0];
    state.counters["xband_alone_gZ_error"] =
        std::fabs(fittedValue(alone.problem, single, "c1.gZ") - 2.26);
    state.counters["xband_alone_gZ_sigma"] = single.uncertainties[0];
}
BENCHMARK(BM_CopperTwoFrequencies)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The default method on eight 5 %-noise realisations of axial copper at X-band from 5 % off
// (gZ up, A down, the widths up): how many end in the right hyperfine minimum (gZ within 0.01,
// A parallel within 5 G).
void BM_DefaultMethodAxialCopper(benchmark::State& state) {
    const auto& fit = hyperfine::brannockFitTarget();
    const Values start = {{"c1.gZ", 2.26 * 1.05},
                          {"c1.gX", 2.05 * 0.95},
                          {"c1.metalAZ", 175 * 0.95},
                          {"c1.metalAX", 15 * 1.05}};
    FitChoices choices;
    choices.request =
        copperRequest({"c1.gZ", "c1.gX", "c1.metalAZ", "c1.metalAX", "c1.widthZ", "c1.widthX"});
    FitOptions options;
    options.method = static_cast<Method>(state.range(0));
    int right = 0;
    double worstRms = 0.0;
    for (auto _ : state) {
        right = 0;
        std::mt19937 random(77);
        for (int realisation = 0; realisation < 8; ++realisation) {
            auto record = copperRecord(2600, 3600, 9500, 12, start);
            measureWithNoise(fit, *record, kCopperTruth, 0.05, random);
            for (const char* width : {"c1.widthZ", "c1.widthX", "c1.widthY"}) {
                described(fit, width).set(*record, 12.6);
            }
            const auto built = buildFitProblem(fit, *record, choices);
            const FitResult result = fitSpectrum(built.problem, options);
            const double gError = std::fabs(fittedValue(built.problem, result, "c1.gZ") - 2.26);
            const double aError = std::fabs(fittedValue(built.problem, result, "c1.metalAZ") - 175);
            right += gError < 0.01 && aError < 5 ? 1 : 0;
            state.counters["gZ_error_" + std::to_string(realisation)] = gError;
            state.counters["AZ_error_" + std::to_string(realisation)] = aError;
            worstRms = std::max(worstRms, result.rms);
        }
    }
    state.counters["right_minimum_of_8"] = right;
    state.counters["worst_rms"] = worstRms;
}
BENCHMARK(BM_DefaultMethodAxialCopper)
    ->Arg(static_cast<int>(Method::levmar))
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// A series of ten spectra of two radicals, one g shared, the second radical's ratio local (a
// titration): the largest error of the ratios and of g.
void BM_SeriesOfTenSpectra(benchmark::State& state) {
    using radicals::CorvanelState;
    const auto& fit = radicals::corvanelFitTarget();
    std::mt19937 random(5);
    std::vector<std::unique_ptr<CorvanelState>> records;
    std::vector<double> ratios;
    const Values fixed = {{"fieldMin", 3300}, {"fieldMax", 3440}, {"linewidth", 1.5},
                          {"c1.n1", 1},       {"c1.a1", 15},      {"c2.n1", 2},
                          {"c2.a1", 5},       {"c2.g", 2.0058},   {"c1.g", 2.0030},
                          {"c2.ratio", 1}};
    for (int k = 0; k < 10; ++k) {
        ratios.push_back(0.2 + 0.2 * k);
        auto record = recordWith(fit, fixed);
        measureWithNoise(fit, *record, {{"c1.g", 2.0023}, {"c2.ratio", ratios.back()}}, 0.02,
                         random);
        records.push_back(std::move(record));
    }
    FitChoices choices;
    choices.request.varied = {"c1.g", "c2.ratio"};
    const std::vector<std::string> local = {"c2.ratio"};
    std::vector<const CorvanelState*> pointers;
    for (const auto& record : records) {
        pointers.push_back(record.get());
    }
    const auto built =
        buildSpectrumSet(fit, std::span<const CorvanelState* const>(pointers), choices, local);
    if (!built.refusal.empty()) {
        state.SkipWithError(built.refusal.c_str());
        return;
    }
    FitResult result;
    for (auto _ : state) {
        result = fitSpectrum(built.set.problem, {});
    }
    double ratioError = 0.0;
    for (std::size_t k = 0; k < ratios.size(); ++k) {
        ratioError = std::max(ratioError, std::fabs(result.values[1 + k] - ratios[k]) / ratios[k]);
    }
    state.counters["g_error"] = std::fabs(result.values[0] - 2.0023);
    state.counters["largest_relative_ratio_error"] = ratioError;
}
BENCHMARK(BM_SeriesOfTenSpectra)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The bootstrap on Pellion's six parameters at 2 % noise: its spread (50 resamplings of one
// realisation) over the empirical spread of 50 noise realisations, per parameter.
void BM_BootstrapAgainstRealisations(benchmark::State& state) {
    using rhombic::PowderParameters;
    const auto& fit = rhombic::pellionFitTarget();
    const Values truth = {{"gZ", 2.08},     {"gY", 1.97},    {"gX", 1.87},
                          {"widthZ", 19.5}, {"widthY", 8.4}, {"widthX", 23.4}};
    const Values start = {{"gZ", 2.07},   {"gY", 1.965}, {"gX", 1.875},
                          {"widthZ", 18}, {"widthY", 9}, {"widthX", 22}};
    FitChoices choices;
    for (const auto& [name, value] : truth) {
        choices.request.varied.push_back(name);
    }
    constexpr int kRealisations = 50;
    std::vector<std::vector<double>> fitted(truth.size());
    BootstrapSpread bootstrap;
    for (auto _ : state) {
        std::mt19937 random(99);
        for (int r = 0; r < kRealisations; ++r) {
            auto record = recordWith(fit, start);
            measureWithNoise(fit, *record, truth, 0.02, random);
            const auto built = buildFitProblem(fit, *record, choices);
            const FitResult result = fitSpectrum(built.problem, {});
            for (std::size_t j = 0; j < truth.size(); ++j) {
                fitted[j].push_back(result.values[j]);
            }
            if (r == 0) {
                bootstrap = bootstrapSpread(built.problem, result, kRealisations);
            }
        }
    }
    for (std::size_t j = 0; j < truth.size(); ++j) {
        double mean = 0.0;
        for (const double v : fitted[j]) {
            mean += v / static_cast<double>(fitted[j].size());
        }
        double squares = 0.0;
        for (const double v : fitted[j]) {
            squares += (v - mean) * (v - mean);
        }
        const double empirical = std::sqrt(squares / static_cast<double>(fitted[j].size() - 1));
        state.counters["bootstrap_over_empirical_" + truth[j].first] =
            bootstrap.spread[j] / empirical;
    }
}
BENCHMARK(BM_BootstrapAgainstRealisations)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace epr::fitting
