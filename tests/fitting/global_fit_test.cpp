// Several spectra with one model, on a line drawn here: shared and local parameters, the set's
// names and boxes, its refusals, the noise estimate and the weights it gives; and the bootstrap
// over residuals.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fitting/bootstrap.hpp"
#include "fitting/fit_problem.hpp"
#include "fitting/noise_estimate.hpp"
#include "fitting/spectrum_set.hpp"

namespace epr::fitting {
namespace {

constexpr std::size_t kPoints = 400;

// A first-derivative Gaussian line of centre g-like `position` (in points, times `stretch`, so a
// shared position moves the lines of two spectra by different amounts, as a g-value does at two
// frequencies) and half width `width` points.
class LineSimulation final : public Simulation {
  public:
    explicit LineSimulation(double stretch) : stretch_(stretch) {}
    bool simulate(std::span<const double> values, std::span<double> trace) override {
        const double centre = stretch_ * values[0];
        const double sigma = values[1] / std::sqrt(2.0 * std::log(2.0));
        for (std::size_t i = 0; i < trace.size(); ++i) {
            const double x = (static_cast<double>(i) - centre) / sigma;
            trace[i] = -x * std::exp(-0.5 * x * x);
        }
        return true;
    }

  private:
    double stretch_;
};

std::vector<double> lineTrace(double stretch, double position, double width) {
    std::vector<double> trace(kPoints);
    LineSimulation(stretch).simulate(std::vector<double>{position, width}, trace);
    return trace;
}

FitProblem member(double stretch, std::vector<double> measured, double startWidth = 6.0) {
    FitProblem problem;
    problem.parameters = {{"position", "", 100.0, 50.0, 150.0, StepKind::relative},
                          {"width", "", startWidth, 1.0, 40.0, StepKind::relative}};
    problem.measured = std::move(measured);
    problem.makeSimulation = [stretch] { return std::make_unique<LineSimulation>(stretch); };
    return problem;
}

std::vector<double> withNoise(std::vector<double> trace, double rms, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> gauss(0.0, rms);
    for (double& value : trace) {
        value += gauss(random);
    }
    return trace;
}

TEST(SpectrumSet, SharedOnceLocalPerSpectrumInTheirOrder) {
    std::vector<FitProblem> members = {member(1.0, lineTrace(1.0, 100, 5)),
                                       member(2.5, lineTrace(2.5, 100, 9))};
    members[0].parameters[0].upper = 140.0;  // the first spectrum shows less of the box
    const std::vector<std::string> local = {"width"};
    const SpectrumSet set = joinSpectra(members, local);
    ASSERT_TRUE(set.refusal.empty()) << set.refusal;
    ASSERT_EQ(set.problem.parameters.size(), 3u);
    EXPECT_EQ(set.problem.parameters[0].name, "position");
    EXPECT_EQ(set.problem.parameters[1].name, "width@1");
    EXPECT_EQ(set.problem.parameters[2].name, "width@2");
    // A shared parameter is searched where every spectrum can show it.
    EXPECT_EQ(set.problem.parameters[0].upper, 140.0);
    EXPECT_EQ(set.problem.spectra, (std::vector<std::size_t>{kPoints, kPoints}));
    EXPECT_EQ(memberValues(set, 1, std::vector<double>{101.0, 5.0, 9.0}),
              (std::vector<double>{101.0, 9.0}));
}

// The table of recoveries: a shared position seen at two stretches (as one g at two
// frequencies) with local widths, and a series whose one local parameter differs per spectrum.
TEST(SpectrumSet, RecoversSharedAndLocalValuesFromNoisySpectra) {
    struct Case {
        const char* name;
        std::vector<double> stretches;
        std::vector<double> widths;
        double noise;
    };
    const Case cases[] = {
        {"two frequencies", {1.0, 2.5}, {5.0, 9.0}, 0.02},
        {"a series of four", {1.0, 1.0, 1.0, 1.0}, {4.0, 5.0, 6.5, 8.0}, 0.02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<FitProblem> members;
        for (std::size_t k = 0; k < c.stretches.size(); ++k) {
            members.push_back(
                member(c.stretches[k], withNoise(lineTrace(c.stretches[k], 103.2, c.widths[k]),
                                                 c.noise, 7 + static_cast<unsigned>(k))));
        }
        const std::vector<std::string> local = {"width"};
        const SpectrumSet set = joinSpectra(members, local);
        ASSERT_TRUE(set.refusal.empty()) << set.refusal;
        FitOptions options;
        options.threads = 2;
        const FitResult result = fitSpectrum(set.problem, options);
        EXPECT_NEAR(result.values[0], 103.2, 0.05);
        for (std::size_t k = 0; k < c.widths.size(); ++k) {
            EXPECT_NEAR(result.values[1 + k], c.widths[k], 0.05 * c.widths[k]) << k;
        }
        ASSERT_EQ(result.spectrumRms.size(), c.widths.size());
        for (const double rms : result.spectrumRms) {
            EXPECT_NEAR(rms, c.noise, 0.1 * c.noise);
        }
    }
}

TEST(SpectrumSet, RefusesWhatTheSetCannotFitWithItsReason) {
    std::vector<FitProblem> members = {member(1.0, lineTrace(1.0, 100, 5)),
                                       member(1.0, lineTrace(1.0, 100, 5), 7.0)};
    struct Case {
        std::vector<std::string> local;
        std::vector<GivenWeight> weights;
        std::string message;
    };
    const Case cases[] = {
        {{"height"}, {}, "--local height names a parameter that is not varied"},
        {{},
         {},
         "width is shared by the spectra but starts at 6 in spectrum 1 and at 7 in "
         "spectrum 2; give it one start or fit it per spectrum (--local width)"},
        {{"width"}, {{3, 1.0}}, "--weight 3=1 names no spectrum (there are 2)"},
        {{"width"}, {{2, 0.0}}, "--weight 2=0: a weight is a number above 0"},
        {{"width"}, {{2, NAN}}, "--weight 2=nan: a weight is a number above 0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(joinSpectra(members, c.local, c.weights).refusal, c.message);
    }
}

TEST(SpectrumSet, WeighsEachSpectrumByItsNoiseUnlessGivenAWeight) {
    // A line over some twenty points, as a measured spectrum samples it.
    const std::vector<double> line = lineTrace(1.0, 100, 20);
    std::vector<FitProblem> members = {member(1.0, withNoise(line, 0.01, 1)),
                                       member(1.0, withNoise(line, 0.04, 2))};
    const std::vector<std::string> local;
    const SpectrumSet set = joinSpectra(members, local);
    ASSERT_TRUE(set.refusal.empty()) << set.refusal;
    ASSERT_EQ(set.noise.size(), 2u);
    // The second difference's median sees the noise, not the line (within its own scatter
    // over 400 points).
    EXPECT_NEAR(set.noise[0], 0.01, 0.0015);
    EXPECT_NEAR(set.noise[1], 0.04, 0.006);
    EXPECT_EQ(set.problem.weights[0], 1.0);
    EXPECT_NEAR(set.problem.weights[1], 0.25, 0.05);
    const std::vector<GivenWeight> given = {{2, 0.5}};
    EXPECT_EQ(joinSpectra(members, local, given).problem.weights[1], 0.5);
    // Noise-free spectra tell no noise: every weight 1.
    EXPECT_EQ(noiseRms(std::vector<double>(50, 0.25)), 0.0);
    EXPECT_EQ(noiseWeights(std::vector<double>{0.0, 0.1}), (std::vector<double>{1.0, 1.0}));
}

// Two lines at B -+ A/2 with B = 0.714484 frequency / g, the field in points: a g-value and its
// splitting, as a hyperfine pair along one axis is.
class PairSimulation final : public Simulation {
  public:
    bool simulate(std::span<const double> values, std::span<double> trace) override {
        const double centre = 0.714484 * kFrequency / values[0];
        for (std::size_t i = 0; i < trace.size(); ++i) {
            trace[i] = 0.0;
            for (const double line : {centre - 0.5 * values[1], centre + 0.5 * values[1]}) {
                const double x = (static_cast<double>(i) - line) / 3.0;
                trace[i] -= x * std::exp(-0.5 * x * x);
            }
        }
        return true;
    }
    static constexpr double kFrequency = 600.0;  // B = 214 points at g = 2
};

// A start whose lines sit one splitting off (the comb one line off, a minimum of its own): the
// default method's starts moved by one and two splittings find the true pair; from the start
// alone it ends in the comb's minimum.
TEST(HyperfineStarts, FindTheMinimumOfTheCombOneLineOff) {
    FitProblem problem;
    const double truthG = 2.0;
    const double centre = 0.714484 * PairSimulation::kFrequency / truthG;
    std::vector<double> measured(kPoints);
    PairSimulation().simulate(std::vector<double>{truthG, 40.0}, measured);
    problem.measured = withNoise(measured, 0.02, 3);
    // The start's centre 38 points high: its low line near the true high one.
    const double startG = 0.714484 * PairSimulation::kFrequency / (centre + 38.0);
    problem.parameters = {{"gZ", "", startG, 1.2, 3.0, StepKind::relative},
                          {"AZ", "", 38.0, 5.0, 100.0, StepKind::relative}};
    problem.frequency = PairSimulation::kFrequency;
    problem.splittings = {{0, 1}};
    problem.makeSimulation = [] { return std::make_unique<PairSimulation>(); };
    FitOptions alone;
    alone.hyperfineStarts = false;
    const FitResult once = fitSpectrum(problem, alone);
    EXPECT_GT(std::fabs(once.values[0] - truthG), 0.1) << "the start alone found it";
    FitOptions starts = alone;
    starts.hyperfineStarts = true;
    const FitResult result = fitSpectrum(problem, starts);
    // In the true comb (its neighbour lies 0.3 away in g).
    EXPECT_NEAR(result.values[0], truthG, 0.02);
    EXPECT_NEAR(result.values[1], 40.0, 1.0);
    EXPECT_EQ(result.start[0], startG);
    EXPECT_LT(result.rms, once.rms);
    EXPECT_TRUE(result.otherMinimum.empty());
}

// The bootstrap's spread is that of the noise (here its known sigma from the Jacobian, which
// the two must agree with within their scatter), and the same bits for one seed on any number
// of threads.
TEST(Bootstrap, SpreadsLikeTheNoiseAndRepeatsForItsSeed) {
    FitProblem problem = member(1.0, withNoise(lineTrace(1.0, 100, 8), 0.03, 5));
    const FitResult fitted = fitSpectrum(problem, {});
    ASSERT_TRUE(std::isfinite(fitted.uncertainties[0]));
    const BootstrapSpread one = bootstrapSpread(problem, fitted, 24, 7, 1);
    const BootstrapSpread four = bootstrapSpread(problem, fitted, 24, 7, 4);
    EXPECT_EQ(one.refits, 24);
    EXPECT_EQ(one.spread, four.spread);
    EXPECT_EQ(one.simulations, four.simulations);
    EXPECT_NE(bootstrapSpread(problem, fitted, 24, 8, 4).spread, one.spread);
    for (std::size_t j = 0; j < 2; ++j) {
        EXPECT_GT(one.spread[j], 0.6 * fitted.uncertainties[j]) << j;
        EXPECT_LT(one.spread[j], 1.6 * fitted.uncertainties[j]) << j;
    }
}

}  // namespace
}  // namespace epr::fitting
