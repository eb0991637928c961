// Fits recover the parameters a synthetic spectrum was made with: a simulation of known
// parameters plus Gaussian noise, started away from the truth.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fitting/fit_problem.hpp"
#include "fitting/record_simulation.hpp"
#include "hyperfine/brannock_parameter_table.hpp"
#include "hyperfine/hyperfine_kernel.hpp"
#include "rhombic/pellion_parameters.hpp"
#include "rhombic/powder_kernel.hpp"

namespace epr::fitting {
namespace {

using rhombic::PowderParameters;
using Parameter = ParameterDescription<PowderParameters>;

const FitTarget<PowderParameters> kPellion{rhombic::pellionParameters,
                                           [](PowderParameters& r, const Progress& p) {
                                               return rhombic::simulateRhombicPowder(
                                                   r, r.simulatedTrace, p);
                                           },
                                           &PowderParameters::simulatedTrace};

// The record the dialog starts with.
std::unique_ptr<PowderParameters> startRecord() {
    auto record = std::make_unique<PowderParameters>();
    for (const auto& parameter : rhombic::pellionParameters()) {
        parameter.set(*record, parameter.start);
    }
    return record;
}

const Parameter& described(const std::string& name) {
    return requireParameter<PowderParameters>(rhombic::pellionParameters(), name);
}

struct Synthetic {
    std::unique_ptr<PowderParameters> truth = startRecord();
    std::vector<double> measured;
};

// The truth's spectrum times `scale` plus `noise` of its peak-to-peak and a baseline.
Synthetic synthetic(const std::map<std::string, double>& values, double noise, double offset = 0.0,
                    double slope = 0.0, double scale = 1.0) {
    Synthetic s;
    for (const auto& [name, value] : values) {
        described(name).set(*s.truth, value);
    }
    auto copy = std::make_unique<PowderParameters>(*s.truth);
    rhombic::simulateRhombicPowder(*copy, copy->simulatedTrace);
    std::mt19937 random(7);
    std::normal_distribution<double> gauss(0.0, noise);
    for (int i = 0; i < kTraceCapacity; ++i) {
        const double x = 2.0 * i / (kTraceCapacity - 1.0) - 1.0;
        s.measured.push_back(scale * copy->simulatedTrace.values[static_cast<std::size_t>(i)] +
                             gauss(random) + offset + slope * x);
    }
    return s;
}

struct Varied {
    std::string name;
    double start;
};

FitProblem problemFor(const Synthetic& s, const std::vector<Varied>& varied,
                      std::vector<Tie<PowderParameters>> ties = {}, Progress progress = {}) {
    FitProblem problem;
    std::vector<const Parameter*> parameters;
    for (const auto& v : varied) {
        const Parameter& p = described(v.name);
        parameters.push_back(&p);
        problem.parameters.push_back({v.name, p.unit, v.start, p.bounds.lower, p.bounds.upper});
    }
    problem.measured = s.measured;
    const PowderParameters base = *s.truth;
    problem.makeSimulation = [base, parameters, ties, progress] {
        return std::make_unique<RecordSimulation<PowderParameters>>(base, kPellion, parameters,
                                                                    ties, progress);
    };
    return problem;
}

const std::map<std::string, double> kTruth = {{"gZ", 2.05},     {"gY", 1.94},     {"gX", 1.90},
                                              {"widthZ", 15.0}, {"widthY", 12.0}, {"widthX", 18.0}};

TEST(FitRecovery, SixPellionParametersFromAwayWithEveryMethod) {
    const Synthetic s = synthetic(kTruth, 0.02);
    // 0.03 off in each g (the order of the three kept: swapping the labels of two axes gives
    // the same powder spectrum) and 30 % off in each width.
    const std::vector<Varied> varied = {{"gZ", 2.08},     {"gY", 1.97},    {"gX", 1.87},
                                        {"widthZ", 19.5}, {"widthY", 8.4}, {"widthX", 23.4}};
    for (const Method method : {Method::levmar, Method::bobyqa, Method::simplex, Method::global}) {
        SCOPED_TRACE(static_cast<int>(method));
        FitOptions options;
        options.method = method;
        FitProblem problem = problemFor(s, varied);
        if (method == Method::global) {
            // A global search looks through a box around the start: 0.05 in each g, the
            // widths from half to one and a half times their start.
            for (std::size_t j = 0; j < problem.parameters.size(); ++j) {
                auto& parameter = problem.parameters[j];
                parameter.lower = j < 3 ? parameter.start - 0.05 : 0.5 * parameter.start;
                parameter.upper = j < 3 ? parameter.start + 0.05 : 1.5 * parameter.start;
            }
        }
        FitResult result = fitSpectrum(problem, options);
        ASSERT_EQ(result.values.size(), 6u);
        if (method == Method::global) {
            // The multi-start's searches run side by side: on one thread the same result.
            FitOptions serial = options;
            serial.threads = 1;
            EXPECT_EQ(fitSpectrum(problem, serial).values, result.values);
        }
        // Naming x what the truth calls y (and the other way round) is the same spectrum.
        if (std::fabs(result.values[1] - kTruth.at("gY")) >
            std::fabs(result.values[1] - kTruth.at("gX"))) {
            std::swap(result.values[1], result.values[2]);
            std::swap(result.values[4], result.values[5]);
        }
        for (std::size_t j = 0; j < 3; ++j) {
            EXPECT_NEAR(result.values[j], kTruth.at(varied[j].name), 0.005) << varied[j].name;
        }
        for (std::size_t j = 3; j < 6; ++j) {
            EXPECT_NEAR(result.values[j], kTruth.at(varied[j].name),
                        0.15 * kTruth.at(varied[j].name))
                << varied[j].name;
        }
        // At the noise level, well below where it started.
        EXPECT_LT(result.rms, 0.021);
        EXPECT_LT(result.rms, result.startRms);
        EXPECT_FALSE(result.cancelled);
    }
}

TEST(FitRecovery, UncertaintiesCoverTheErrorAndShrinkWithTheNoise) {
    const std::vector<Varied> varied = {{"gZ", 2.06}, {"widthZ", 17.0}};
    const FitResult noisy = fitSpectrum(problemFor(synthetic(kTruth, 0.02), varied), {});
    const FitResult quiet = fitSpectrum(problemFor(synthetic(kTruth, 0.002), varied), {});
    for (std::size_t j = 0; j < varied.size(); ++j) {
        const double truth = kTruth.at(varied[j].name);
        ASSERT_TRUE(noisy.determined[j]);
        EXPECT_GT(noisy.uncertainties[j], 0.0);
        EXPECT_LT(std::fabs(noisy.values[j] - truth), 4.0 * noisy.uncertainties[j]);
        // Ten times less noise, about ten times smaller uncertainties.
        EXPECT_NEAR(noisy.uncertainties[j] / quiet.uncertainties[j], 10.0, 3.0);
    }
    EXPECT_NEAR(noisy.correlation[0], 1.0, 1e-9);
    EXPECT_LE(std::fabs(noisy.correlation[1]), 1.0);
}

TEST(FitRecovery, BoundsAreRespected) {
    const Synthetic s = synthetic(kTruth, 0.01);
    FitProblem problem = problemFor(s, {{"gZ", 2.02}});
    problem.parameters[0].upper = 2.03;  // below the truth
    for (const Method method : {Method::levmar, Method::bobyqa, Method::simplex}) {
        FitOptions options;
        options.method = method;
        const FitResult result = fitSpectrum(problem, options);
        EXPECT_LE(result.values[0], 2.03);
        EXPECT_NEAR(result.values[0], 2.03, 1e-3);
    }
}

TEST(FitRecovery, ExcludedPointsAreIgnoredAndEachBaselineIsFitted) {
    Synthetic s = synthetic(kTruth, 0.01, 0.3, -0.2, 2.5);
    // A glitch that would ruin the fit, where the user excluded it.
    for (int i = 100; i < 120; ++i) {
        s.measured[static_cast<std::size_t>(i)] += 50.0;
    }
    FitProblem problem = problemFor(s, {{"gY", 1.96}});
    problem.included.assign(s.measured.size(), true);
    for (int i = 95; i < 125; ++i) {
        problem.included[static_cast<std::size_t>(i)] = false;
    }
    problem.baseline = Baseline::linear;
    const FitResult linear = fitSpectrum(problem, {});
    EXPECT_NEAR(linear.values[0], 1.94, 0.002);
    EXPECT_NEAR(linear.scale, 2.5, 0.05);
    EXPECT_NEAR(linear.offset, 0.3, 0.01);
    EXPECT_NEAR(linear.slope, -0.2, 0.01);
    EXPECT_LT(linear.rms, 0.011);

    problem.baseline = Baseline::constant;
    const FitResult constant = fitSpectrum(problem, {});
    EXPECT_NEAR(constant.offset, 0.3, 0.05);
    EXPECT_EQ(constant.slope, 0.0);
    EXPECT_GT(constant.rms, linear.rms);
    problem.baseline = Baseline::none;
    const FitResult none = fitSpectrum(problem, {});
    EXPECT_EQ(none.offset, 0.0);
    EXPECT_GT(none.rms, constant.rms);
}

TEST(FitRecovery, ATiedParameterFollowsItsLeader) {
    const std::map<std::string, double> axial = {
        {"gZ", 2.25}, {"gY", 2.05}, {"gX", 2.05}, {"widthZ", 15.0}};
    const Synthetic s = synthetic(axial, 0.01);
    const FitResult result =
        fitSpectrum(problemFor(s, {{"gZ", 2.24}, {"gX", 2.06}}, {{&described("gY"), 1}}), {});
    EXPECT_NEAR(result.values[0], 2.25, 0.003);
    EXPECT_NEAR(result.values[1], 2.05, 0.003);
}

TEST(FitRecovery, ACancelledFitKeepsTheBestPointSoFar) {
    const Synthetic s = synthetic(kTruth, 0.01);
    // A serial search and the global one's parallel searches, stopped once 30 simulations have
    // been made, also inside a simulation; a thread may finish the one it has begun.
    for (const auto& [method, threads] : {std::pair{Method::simplex, 1}, {Method::global, 4}}) {
        SCOPED_TRACE(static_cast<int>(method));
        auto made = std::make_shared<std::atomic<int>>(0);
        Progress progress;
        progress.reach = [made](int, int simulations) {
            *made = std::max(made->load(), simulations);
        };
        progress.cancelled = [made] { return made->load() >= 30; };
        FitOptions options;
        options.method = method;
        options.threads = threads;
        const FitResult result = fitSpectrum(
            problemFor(s, {{"gZ", 2.08}, {"widthZ", 20.0}}, {}, progress), options, progress);
        EXPECT_TRUE(result.cancelled);
        EXPECT_LE(result.simulations, 31 + threads);
        EXPECT_LE(result.rms, result.startRms);
        EXPECT_TRUE(std::isnan(result.uncertainties[0]));
    }
}

// Axial copper with four nitrogens in the converged average, started near enough for a local
// search (a start most of a parallel splitting off lies in the basin of the comb one line off;
// the benchmark recovers that one with the global search). Its line shapes are smooth only down
// to a scale of their own, so the Jacobian's steps must be chosen from the spectrum: too short a
// step made the widths' uncertainties fifty times too small.
TEST(FitRecovery, ConvergedBrannockCopperWithUncertaintiesOfTheRightSize) {
    using hyperfine::BrannockParameters;
    using Described = ParameterDescription<BrannockParameters>;
    static const FitTarget<BrannockParameters> brannock{
        hyperfine::brannockParameters,
        [](BrannockParameters& r, const Progress& p) {
            return hyperfine::updateSpectrum(r, r.simulatedTrace, p);
        },
        &BrannockParameters::simulatedTrace};
    const auto named = [](const std::string& name) -> const Described& {
        return requireParameter<BrannockParameters>(hyperfine::brannockParameters(), name);
    };
    auto base = std::make_unique<BrannockParameters>();
    for (const auto& parameter : hyperfine::brannockParameters()) {
        parameter.set(*base, parameter.start);
    }
    base->powderAverage = PowderAverage::converged;
    const std::map<std::string, double> settings = {
        {"fieldMin", 2600},    {"fieldMax", 3600},  {"c1.metalSpin", 1.5}, {"c1.ligandSpin", 1},
        {"c1.ligandCount", 4}, {"c1.ligandAZ", 14}, {"c1.ligandAY", 14},   {"c1.ligandAX", 14},
        {"c1.gZ", 2.26},       {"c1.gY", 2.05},     {"c1.gX", 2.05},       {"c1.metalAZ", 175},
        {"c1.metalAY", 15},    {"c1.metalAX", 15},  {"c1.widthZ", 12},     {"c1.widthY", 12},
        {"c1.widthX", 12}};
    for (const auto& [name, value] : settings) {
        named(name).set(*base, value);
    }
    auto truth = std::make_unique<BrannockParameters>(*base);
    hyperfine::updateSpectrum(*truth, truth->simulatedTrace, {});
    FitProblem problem;
    std::mt19937 random(5);
    std::normal_distribution<double> gauss(0.0, 0.02);
    for (const float value : truth->simulatedTrace.values) {
        problem.measured.push_back(value + gauss(random));
    }
    const std::vector<Varied> varied = {{"c1.gZ", 2.265},    {"c1.gX", 2.047},
                                        {"c1.metalAZ", 172}, {"c1.widthZ", 13.0},
                                        {"c1.widthX", 11.0}, {"c1.ligandAZ", 14.5}};
    std::vector<const Described*> parameters;
    for (const auto& v : varied) {
        const Described& p = named(v.name);
        parameters.push_back(&p);
        problem.parameters.push_back({v.name, p.unit, v.start, p.bounds.lower, p.bounds.upper});
    }
    const std::vector<Tie<BrannockParameters>> ties = {{&named("c1.gY"), 1}};
    const BrannockParameters& start = *base;
    problem.makeSimulation = [&start, parameters, ties] {
        return std::make_unique<RecordSimulation<BrannockParameters>>(start, brannock, parameters,
                                                                      ties, Progress{});
    };
    const FitResult result = fitSpectrum(problem, {});
    EXPECT_LT(result.rms, 0.0205);
    for (std::size_t j = 0; j < varied.size(); ++j) {
        const double value = settings.at(varied[j].name);
        EXPECT_NEAR(result.values[j], value, j < 2 ? 0.005 : 5.0) << varied[j].name;
        ASSERT_TRUE(result.determined[j]) << varied[j].name;
        // Off by no more than the noise explains.
        EXPECT_LT(std::fabs(result.values[j] - value), 4.0 * result.uncertainties[j])
            << varied[j].name;
    }
}

// A derivative line of a given centre and width; the third parameter enters nothing.
class LineWithAnIdleParameter final : public Simulation {
  public:
    bool simulate(std::span<const double> values, std::span<double> trace) override {
        for (std::size_t i = 0; i < trace.size(); ++i) {
            const double x = (static_cast<double>(i) - values[0]) / values[1];
            trace[i] = -x * std::exp(-x * x / 2.0);
        }
        return true;
    }
};

TEST(FitRecovery, AParameterTheSpectrumDoesNotDependOnIsUndetermined) {
    FitProblem problem;
    problem.parameters = {{"centre", "", 480.0, 0.0, 1023.0},
                          {"width", "", 30.0, 1.0, 500.0},
                          {"idle", "", 5.0, 0.0, 10.0}};
    std::mt19937 random(3);
    std::normal_distribution<double> gauss(0.0, 0.01);
    LineWithAnIdleParameter truth;
    problem.measured.assign(1024, 0.0);
    truth.simulate(std::vector<double>{500.0, 25.0, 0.0}, problem.measured);
    for (double& value : problem.measured) {
        value += gauss(random);
    }
    problem.makeSimulation = [] { return std::make_unique<LineWithAnIdleParameter>(); };
    const FitResult result = fitSpectrum(problem, {});
    EXPECT_NEAR(result.values[0], 500.0, 0.5);
    EXPECT_NEAR(result.values[1], 25.0, 0.5);
    EXPECT_TRUE(result.determined[0]);
    EXPECT_TRUE(result.determined[1]);
    EXPECT_FALSE(result.determined[2]);
    EXPECT_TRUE(std::isnan(result.uncertainties[2]));
    EXPECT_FALSE(std::isnan(result.uncertainties[0]));
}

// An isotropic derivative line of half width 0.3 G at the field of its g, on points 0.2 G
// apart: narrower than the smallest relative step of g (1e-4 of g moves it by 0.34 G).
class NarrowLineAtG final : public Simulation {
  public:
    static constexpr double kFirst = 3300.0;
    static constexpr double kStep = 0.2;
    static constexpr double kFrequency = 9500.0;
    static constexpr double kHalfWidth = 0.3;
    static double centre(double g) { return 0.714484 * kFrequency / g; }
    static double field(std::size_t i) { return kFirst + kStep * static_cast<double>(i); }
    bool simulate(std::span<const double> values, std::span<double> trace) override {
        const double b0 = centre(values[0]);
        for (std::size_t i = 0; i < trace.size(); ++i) {
            const double x = field(i) - b0;
            trace[i] = -x * std::exp(-std::log(2.0) * x * x / (kHalfWidth * kHalfWidth));
        }
        return true;
    }
};

// The printed uncertainty of g is what the noise makes of the line's slope in g (one
// parameter and the scale: sigma^2 = s^2 / sum (dS/dg)^2), not what a step that moves the line
// past its own width makes of it.
TEST(FitRecovery, TheUncertaintyOfANarrowLinesGIsTheNoisesOverItsSlope) {
    const double g = 2.0023;
    FitProblem problem;
    problem.parameters = {{"g", "", g, 1.9, 2.1, StepKind::gValue}};
    problem.firstField = NarrowLineAtG::kFirst;
    problem.fieldStep = NarrowLineAtG::kStep;
    problem.frequency = NarrowLineAtG::kFrequency;
    problem.measured.assign(1024, 0.0);
    NarrowLineAtG line;
    line.simulate(std::vector<double>{g}, problem.measured);
    std::mt19937 random(9);
    std::normal_distribution<double> gauss(0.0, 0.005);
    for (double& value : problem.measured) {
        value += gauss(random);
    }
    problem.makeSimulation = [] { return std::make_unique<NarrowLineAtG>(); };
    const FitResult result = fitSpectrum(problem, {});
    ASSERT_TRUE(result.determined[0]);
    EXPECT_NEAR(result.values[0], g, 1e-5);

    double slope = 0.0;
    const double b0 = NarrowLineAtG::centre(result.values[0]);
    for (std::size_t i = 0; i < problem.measured.size(); ++i) {
        const double x = NarrowLineAtG::field(i) - b0;
        const double w2 = NarrowLineAtG::kHalfWidth * NarrowLineAtG::kHalfWidth;
        const double dByCentre =
            std::exp(-std::log(2.0) * x * x / w2) * (1.0 - 2.0 * std::log(2.0) * x * x / w2);
        const double dByG = result.scale * dByCentre * (-b0 / result.values[0]);
        slope += dByG * dByG;
    }
    const double residualVariance = result.rms * result.rms * 1024.0 / (1024.0 - 2.0);
    EXPECT_NEAR(result.uncertainties[0] / std::sqrt(residualVariance / slope), 1.0, 0.1);
}

}  // namespace
}  // namespace epr::fitting
