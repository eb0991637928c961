#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string_view>
#include <vector>

#include "radicals/interpolated_line.hpp"
#include "radicals/line_accumulator.hpp"
#include "radicals/path_cost.hpp"
#include "radicals/radical_spectrum.hpp"

namespace epr::radicals {
namespace {

struct LargeCase {
    const char* name;
    std::array<int, kMaxNuclei> twiceSpin;
    std::array<float, kMaxNuclei> splitting;
    std::size_t exactCentreLimit = kExactCentreLimit;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const LargeCase& c, std::ostream* out) {
    *out << c.name;
}

std::unique_ptr<CorvanelState> stateFor(const LargeCase& c) {
    auto state = std::make_unique<CorvanelState>();
    state->twiceSpin = c.twiceSpin;
    state->splitting = c.splitting;
    return state;
}

class MergedAgainstLineByLine : public ::testing::TestWithParam<LargeCase> {};

// The fast path stays within 1e-4 of the peak-to-peak of the reference on every point.
TEST_P(MergedAgainstLineByLine, AgreeOnEveryPoint) {
    const LargeCase& c = GetParam();
    auto reference = stateFor(c);
    radicalSpectrum(*reference, {MultipletPath::lineByLine});
    auto merged = stateFor(c);
    radicalSpectrum(*merged, {MultipletPath::merged, c.exactCentreLimit});

    ASSERT_GT(reference->simulatedTrace.amplitude, 0.0f);
    EXPECT_NEAR(merged->simulatedTrace.amplitude, reference->simulatedTrace.amplitude,
                1e-4f * reference->simulatedTrace.amplitude);
    float worst = 0.0f;
    for (int i = 1; i <= 1024; ++i) {
        worst = std::max(
            worst, std::fabs(merged->simulatedTrace.point(i) - reference->simulatedTrace.point(i)));
    }
    EXPECT_LT(worst, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Radicals, MergedAgainstLineByLine,
                         ::testing::Values(
                             // 10^6 lines on 46 distinct centres.
                             LargeCase{"SixEquivalentSpinNineHalves",
                                       {9, 9, 9, 9, 9, 9},
                                       {1.7f, 1.7f, 1.7f, 1.7f, 1.7f, 1.7f}},
                             // Two groups of equivalent nuclei, 160000 lines.
                             LargeCase{"TwoEquivalentGroups",
                                       {9, 9, 9, 9, 1, 1, 1, 1},
                                       {2.1f, 2.1f, 2.1f, 2.1f, 0.7f, 0.7f, 0.7f, 0.7f}},
                             // 10^6 distinct centres, binned at the last nucleus.
                             LargeCase{"SixInequivalent",
                                       {9, 9, 9, 9, 9, 9},
                                       {0.53f, 0.97f, 1.31f, 1.79f, 2.23f, 2.71f}},
                             // The same, binned from the third nucleus on.
                             LargeCase{"SixInequivalentBinnedEarly",
                                       {9, 9, 9, 9, 9, 9},
                                       {0.53f, 0.97f, 1.31f, 1.79f, 2.23f, 2.71f},
                                       100},
                             // Only the middle of the 60-gauss splitting inside the sweep.
                             LargeCase{"MostlyOutsideTheSweep",
                                       {9, 9, 9, 9, 9, 9},
                                       {60.0f, 0.53f, 0.97f, 1.31f, 1.79f, 2.23f}}),
                         [](const auto& test) { return std::string(test.param.name); });

// Up to kExactCentreLimit distinct centres the merged path adds the very lines of the
// reference, merged where they coincide and in field order, with and without coinciding lines,
// a negative coupling, lines beyond the sweep. Only the rounding of the single-precision blocks
// differs (the same terms summed in another order), which the derivative and the
// normalisation bring to some 1e-5 of the peak-to-peak, below the 4 decimals of a stored file.
TEST(MultipletPaths, ExactMergedLinesAgreeWithTheReferenceUpToTheirRounding) {
    const LargeCase cases[] = {
        {"FourInequivalent", {9, 9, 9, 9}, {0.53f, 0.97f, 1.31f, 1.79f}},
        {"FourEquivalent", {9, 9, 9, 9}, {1.7f, 1.7f, 1.7f, 1.7f}},
        {"EvenlySpaced", {9, 9, 9, 9, 9}, {0.77f, 1.14f, 1.51f, 1.88f, 2.25f}},
        {"NegativeAndZeroCouplings", {9, 4, 9, 3}, {-0.97f, 0.0f, 1.31f, -2.2f}},
        {"MostlyBeyondTheSweep", {9, 9, 9}, {40.0f, 0.53f, 0.97f}},
        {"MixedSpins",
         {1, 1, 2, 2, 3, 3, 1, 1},
         {12.1f, 7.3f, 5.9f, 3.3f, 2.6f, 1.45f, 0.9f, 0.35f}},
    };
    for (const LargeCase& c : cases) {
        auto reference = stateFor(c);
        radicalSpectrum(*reference, {MultipletPath::lineByLine});
        auto merged = stateFor(c);
        radicalSpectrum(*merged, {MultipletPath::merged});
        ASSERT_GT(reference->simulatedTrace.amplitude, 0.0f) << c.name;
        EXPECT_NEAR(merged->simulatedTrace.amplitude, reference->simulatedTrace.amplitude,
                    1e-5f * reference->simulatedTrace.amplitude)
            << c.name;
        float worst = 0.0f;
        for (int i = 1; i <= 1024; ++i) {
            worst = std::max(worst, std::fabs(merged->simulatedTrace.point(i) -
                                              reference->simulatedTrace.point(i)));
        }
        EXPECT_LT(worst, 2e-5f) << c.name;
    }
}

// The automatic choice keeps the path a multiplet always took (line by line up to 4096 lines,
// merged above) unless the expected costs make the other clearly faster: many coinciding lines
// below 4096 go merged, while a few lines, coinciding lines that save only microseconds and lines
// spread over the sweep keep their path. Either way the spectrum is exactly the one of the path
// chosen.
TEST(MultipletPaths, AutomaticChoiceLeavesTheFormerPathOnlyForAClearGain) {
    struct Case {
        LargeCase multiplet;
        MultipletPath expected;
    };
    const Case cases[] = {
        {{"OneNucleus", {2}, {15.6f}}, MultipletPath::lineByLine},
        {{"ThousandInequivalent", {9, 9, 9}, {0.53f, 0.97f, 1.31f}}, MultipletPath::lineByLine},
        {{"SixEquivalentProtons", {1, 1, 1, 1, 1, 1}, {3.1f, 3.1f, 3.1f, 3.1f, 3.1f, 3.1f}},
         MultipletPath::lineByLine},
        {{"FourThousandEquivalent", {9, 9, 9, 3}, {1.7f, 1.7f, 1.7f, 1.7f}}, MultipletPath::merged},
        {{"TenThousandSpreadOverTheSweep", {9, 9, 9, 9}, {5.3f, 9.7f, 13.1f, 1.79f}},
         MultipletPath::merged},
        {{"TenThousandDense", {9, 9, 9, 9}, {0.53f, 0.97f, 1.31f, 1.79f}}, MultipletPath::merged},
        {{"HundredMillion",
          {9, 9, 9, 9, 9, 9, 9, 9},
          {0.53f, 0.97f, 1.31f, 1.79f, 2.23f, 2.71f, 3.17f, 3.59f}},
         MultipletPath::merged},
    };
    for (const Case& c : cases) {
        const auto state = stateFor(c.multiplet);
        Multiplet multiplet;
        multiplet.centre = resonanceField(state->sweep.frequency, state->gValue[0]);
        multiplet.twiceSpin = c.multiplet.twiceSpin;
        multiplet.splitting = c.multiplet.splitting;
        EXPECT_EQ(automaticPath(multiplet, state->linewidth, state->sweep), c.expected)
            << c.multiplet.name;
        if (c.multiplet.name == std::string_view("HundredMillion")) {
            continue;  // the reference takes seconds; the dialog test compares this one
        }
        auto automatic = stateFor(c.multiplet);
        radicalSpectrum(*automatic);
        auto chosen = stateFor(c.multiplet);
        radicalSpectrum(*chosen, {c.expected});
        EXPECT_EQ(automatic->simulatedTrace.values, chosen->simulatedTrace.values)
            << c.multiplet.name;
    }
}

TEST(MultipletPaths, MergedPathOfFewLinesEqualsTheReference) {
    auto reference = std::make_unique<CorvanelState>();
    reference->twiceSpin = {1, 1, 2};
    reference->splitting = {10.0f, 10.0f, 3.0f};
    auto merged = std::make_unique<CorvanelState>(*reference);
    radicalSpectrum(*reference, {MultipletPath::lineByLine});
    radicalSpectrum(*merged, {MultipletPath::merged});
    for (int i = 1; i <= 1024; ++i) {
        ASSERT_NEAR(merged->simulatedTrace.point(i), reference->simulatedTrace.point(i), 1e-5f);
    }
}

// Binned early, the merged path follows the sum of every line read from the table by
// interpolation, which is what the nearest-element readings of the lines of a bin average to.
// (The reference itself differs from that sum by the table's element spacing.)
TEST(MultipletPaths, BinnedLinesFollowTheInterpolatedSumOfEveryLine) {
    auto state = std::make_unique<CorvanelState>();
    state->twiceSpin = {9, 9, 9, 9, 9};
    state->splitting = {60.0f, 0.53f, 0.97f, 1.31f, 1.79f};
    radicalSpectrum(*state, {MultipletPath::merged, 10});

    std::vector<float> centres{resonanceField(9500.0f, 2.0f)};
    for (std::size_t k = 0; k < 5; ++k) {
        std::vector<float> next;
        for (const float field : centres) {
            for (int j = 0; j <= 9; ++j) {
                next.push_back(
                    shiftedField(field, state->splitting[k], static_cast<float>(j) - 4.5f));
            }
        }
        centres.swap(next);
    }
    std::vector<float> expected(1024, 0.0f);
    {
        auto lines = std::make_unique<LineAccumulator>(state->lineShape, state->sweep, 2.0f);
        for (const float field : centres) {
            lines->addMerged(field, 1e-5f);
        }
        lines->addTo(expected);
    }
    differentiateTrace(expected);
    normaliseTrace(expected);
    for (int i = 1; i <= 1024; ++i) {
        ASSERT_NEAR(state->simulatedTrace.point(i), expected[static_cast<std::size_t>(i - 1)],
                    2e-5f)
            << "point " << i;
    }
}

// A million lines of 1e-6 each: a single-precision running sum would stall far below the
// total; the accumulator gives the total of one line of weight 1.
TEST(LineAccumulator, ManyTinyLinesSumToTheirTotal) {
    auto table = std::make_unique<LineShapeTable>();
    buildLineShapeTable(*table);
    const SweepSettings sweep{3300.0f, 3500.0f, 9500.0f, 1024};
    std::vector<float> many(1024, 0.0f);
    {
        auto lines = std::make_unique<LineAccumulator>(*table, sweep, 2.0f);
        for (int i = 0; i < 1'000'000; ++i) {
            lines->add(3400.0f, 1e-6f);
        }
        lines->addTo(many);
    }
    std::vector<float> one(1024, 0.0f);
    addGaussianLine(*table, one, 3400.0f, 2.0f, 1.0f, sweep, 0);
    const float peak = *std::max_element(one.begin(), one.end());
    for (std::size_t i = 0; i < one.size(); ++i) {
        ASSERT_NEAR(many[i], one[i], 1e-5f * peak) << "point " << i + 1;
    }
}

// Averaged over centres spread evenly across one table element, the nearest-element lines of
// addGaussianLine give the interpolated line. Low fields keep the float centres apart by a
// small part of an element.
TEST(InterpolatedLine, IsTheAverageOfNearestElementLines) {
    auto table = std::make_unique<LineShapeTable>();
    buildLineShapeTable(*table);
    const SweepSettings sweep{0.0f, 200.0f, 9500.0f, 1024};
    const double element = 2.0 * 3.65 / 15000.0;  // gauss per table element for halfWidth 2
    constexpr int kShifts = 64;
    for (const double centre : {100.0, 1.5, 204.0}) {  // inside, cut at the low end, beyond
        std::vector<double> average(1024, 0.0);
        for (int k = 0; k < kShifts; ++k) {
            std::vector<float> line(1024, 0.0f);
            const double shifted = centre + (k + 0.5) / kShifts * element;
            addGaussianLine(*table, line, static_cast<float>(shifted), 2.0f, 1.0f, sweep, 0);
            for (std::size_t i = 0; i < line.size(); ++i) {
                average[i] += line[i] / double{kShifts};
            }
        }
        std::vector<float> interpolated(1024, 0.0f);
        addInterpolatedGaussianLine(*table, interpolated, centre + 0.5 * element, 2.0f, 1.0f,
                                    sweep);
        const double peak = *std::max_element(average.begin(), average.end());
        ASSERT_GT(peak, 0.0);
        for (std::size_t i = 0; i < interpolated.size(); ++i) {
            ASSERT_NEAR(interpolated[i], average[i], 1e-5 * peak)
                << "centre " << centre << " point " << i + 1;
        }
    }
}

// A line whose far reach still overlaps the sweep although its start lies beyond any point
// index (a huge width far below the sweep) is added from point 1, with no conversion of the
// huge start to an integer (the sanitizer build reports that).
TEST(InterpolatedLine, AHugeLineFarBelowTheSweepStartsAtThePointOne) {
    auto table = std::make_unique<LineShapeTable>();
    buildLineShapeTable(*table);
    const SweepSettings sweep{3300.0f, 3500.0f, 9500.0f, 1024};
    std::vector<float> line(1024, 0.0f);
    addInterpolatedGaussianLine(*table, line, -1.0e37, 1.0e37f, 1.0f, sweep);
    for (const float v : line) {
        ASSERT_TRUE(std::isfinite(v));
    }
}

}  // namespace
}  // namespace epr::radicals
