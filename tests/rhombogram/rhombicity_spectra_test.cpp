/*
 * Checks the spectra computed inside a QuellaryState against expectations built another way: a
 * plain walk over the orientations, a single table line, or sum spectra weighted by hand. The
 * record holds both the settings and the results, and a later kernel call overwrites its traces,
 * so tests copy a trace they still need. doubletTrace holds one doublet, unscaledSum the sum
 * before normalisation, distributedSum the weighted sum over the E/D steps, and simulatedTrace the
 * normalised result. The line table and the g-values must be in place before a spectrum is
 * computed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "rhombogram/rhombicity_spectra.hpp"

namespace epr::rhombogram {
namespace {

// The g-values are found last, from the settings above. A test that changes the spin, E/D or
// frequency afterwards must call updateEffectiveGValues again, while a change of field limits or
// grid size needs no such call.
std::unique_ptr<QuellaryState> stateFor(int twoS, float rhombicity, int stepZ = 200) {
    auto state = std::make_unique<QuellaryState>();
    state->twoS = twoS;
    state->rhombicity = rhombicity;
    state->stepZ = stepZ;
    buildQuellaryLineTable(state->lineTable);
    updateEffectiveGValues(*state);
    return state;
}

float peakToPeak(std::span<const float> values) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return *high - *low;
}

// A tolerance of 0 asks for equal values at each point. A failed ASSERT leaves only this helper,
// not the calling test.
void expectSameTrace(std::span<const float> actual, std::span<const float> expected,
                     float tolerance) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        ASSERT_NEAR(actual[i], expected[i], tolerance) << "point " << i + 1;
    }
}

// The unnormalised sum spectrum of the record's spin at rhombicity r.
std::vector<float> unscaledSumAt(const QuellaryState& like, float r) {
    // Working on a copy keeps the caller's results intact and brings its finished line table
    // along, so only the g-values have to be found again.
    auto state = std::make_unique<QuellaryState>(like);
    state->rhombicity = r;
    updateEffectiveGValues(*state);
    sumSpectrum(*state);
    return {state->unscaledSum.begin(), state->unscaledSum.end()};
}

TEST(SumSpectrum, AtZeroRhombicityOnlyTheLowestDoubletContributes) {
    auto state = stateFor(5, 0.0f);
    state->blowUp = 2.5f;
    sumSpectrum(*state);
    EXPECT_NEAR(peakToPeak(state->simulatedTrace.values), 2.5f, 1e-5f);
    EXPECT_GT(state->simulatedTrace.amplitude, 0.0f);
    const std::vector<float> sum(state->unscaledSum.begin(), state->unscaledSum.end());

    // Doublets 2 and 3 have perpendicular g-values below 0.001.
    EXPECT_LT(state->doubletGValues.rows[1][kColumnX], kSmallestDoubletG);
    // A g-value under this limit keeps the whole doublet out of the sum, which is why the sum can
    // equal the first doublet's trace exactly.
    EXPECT_LT(state->doubletGValues.rows[2][kColumnY], kSmallestDoubletG);
    const auto& row = state->doubletGValues.rows[0];
    doubletPowderSpectrum(
        *state,
        {static_cast<float>(row[0]), static_cast<float>(row[1]), static_cast<float>(row[2])},
        {15.0f, 15.0f, 15.0f}, 15.0f);
    expectSameTrace(sum, state->doubletTrace, 0.0f);
    // An axial g = (2, 6, 6) doublet: absorption from g = 6 (1119 G) to g = 2 (3358 G).
    const float step = quellaryFieldStep(state->sweep);
    // On a sweep of 0 to 5000 G a step is 5000 / 1023 = 4.89 G, so the two points tested lie about
    // 30 steps, or 147 G, outside the absorption. A line of width sqrt(15^2 + 15^2) = 21.2 G
    // reaches only 3.65 * 21.2 = 77 G, so both points must be exactly zero.
    const auto lowEnd = static_cast<std::size_t>(1119.0f / step - 10.0f);
    const auto highEnd = static_cast<std::size_t>(3358.0f / step + 10.0f);
    EXPECT_EQ(sum[lowEnd - 20], 0.0f);
    EXPECT_EQ(sum[highEnd + 20], 0.0f);
}

// The doublet spectrum as its description walks the grid: single-precision u and azimuth, the
// azimuth carried on from ring to ring.
template <class Angle>
std::vector<float> describedDoubletSpectrum(QuellaryState& state, std::array<float, 3> g,
                                            std::array<float, 3> w, float wr) {
    // g and w are given as (gmin, gmid, gmax) here.
    std::vector<float> trace(kQuellaryPoints, 0.0f);
    const float c0 = kResonanceConstant * state.sweep.frequency;
    // Each ring turns the azimuth by a quarter turn in total and the next ring goes on from there.
    // Ring 1 starts at a squared cosine of 0, ring 2 at 1, ring 3 at 0 again, so restarting each
    // ring at the same angle would change the orientations.
    Angle phi = static_cast<Angle>(kQuarterTurn);
    // u is the cosine to the gmax axis. The first ring is that axis itself; the last has u = 1 /
    // stepZ, so the plane u = 0 is not reached.
    float u = 1.0f;
    for (int j = 1; j <= state.stepZ; ++j) {
        const float u2 = u * u;
        for (int k = 1; k <= j; ++k) {
            const float s2 = 1.0f - u2;
            const float cp = static_cast<float>(std::cos(phi));
            // The three weights are squared direction cosines and add up to 1.
            const float wmin = (1.0f - cp * cp) * s2;
            const float wmid = cp * cp * s2;
            const float wmax = u2;
            const float g2 = g[0] * g[0] * wmin + g[2] * g[2] * wmax + g[1] * g[1] * wmid;
            const float ge = std::sqrt(g2);
            const float field = c0 / ge;
            // Dividing by j gives each ring the same total weight however many points it has. For
            // an isotropic g = 3 the bracket is 27 - 9 = 18, and 18 / 3 leaves 6 before the ring
            // weight.
            const float i = ((g[0] * g[0] - g[0] * g[0] * g[0] * g[0] * wmin / g2) +
                             (g[1] * g[1] - g[1] * g[1] * g[1] * g[1] * wmid / g2) +
                             (g[2] * g[2] - g[2] * g[2] * g[2] * g[2] * wmax / g2)) /
                            ge * static_cast<float>(state.stepXY) / static_cast<float>(j);
            // Along a principal axis the first term reduces to that axis's own width squared; wr
            // is then added in quadrature.
            const float width = std::sqrt((w[0] * w[0] * g[0] * g[0] * g[0] * g[0] * wmin +
                                           w[2] * w[2] * g[2] * g[2] * g[2] * g[2] * wmax +
                                           w[1] * w[1] * g[1] * g[1] * g[1] * g[1] * wmid) /
                                              (g2 * g2) +
                                          wr * wr);
            // The centre alone decides: a line centred outside the sweep is dropped whole, even if
            // its flank would reach inside.
            if (field >= state.sweep.fieldMin && field <= state.sweep.fieldMax) {
                addTableLine(state.lineTable, trace, state.sweep, field, i, width);
            }
            phi -= static_cast<Angle>(kQuarterTurn) / static_cast<Angle>(j);
        }
        u -= 1.0f / static_cast<float>(state.stepZ);
    }
    differentiateTrace(trace);
    return trace;
}

TEST(DoubletPowderSpectrum, WalksTheRingsAsDescribed) {
    struct Case {
        std::array<float, 3> g;  // gz, gy, gx with the widths below
        std::array<float, 3> widths;
        std::array<float, 3> ordered;  // gmin, gmid, gmax by the ordering rule
        std::array<float, 3> orderedWidths;
    };
    const Case cases[] = {
        {{4.3f, 1.9f, 5.8f}, {20.0f, 10.0f, 30.0f}, {1.9f, 4.3f, 5.8f}, {10.0f, 20.0f, 30.0f}},
        // Ties: the first largest (y) and the first smallest; the middle is the remaining one.
        {{2.0f, 6.0f, 6.0f}, {10.0f, 20.0f, 30.0f}, {2.0f, 6.0f, 6.0f}, {10.0f, 30.0f, 20.0f}},
        // All equal: largest and smallest are both z, the middle is x.
        {{3.0f, 3.0f, 3.0f}, {10.0f, 20.0f, 30.0f}, {3.0f, 3.0f, 3.0f}, {10.0f, 30.0f, 10.0f}},
    };
    auto state = stateFor(3, 0.0f, 200);
    // The resonances of the cases run from about 1120 G at g = 6 to 3535 G at g = 1.9, so they
    // stay inside these limits, and the lower limit makes the field offset count.
    state->sweep.fieldMin = 600.0f;
    state->sweep.fieldMax = 4000.0f;
    for (const Case& c : cases) {
        doubletPowderSpectrum(*state, c.g, c.widths, 5.0f);
        const auto expected =
            describedDoubletSpectrum<float>(*state, c.ordered, c.orderedWidths, 5.0f);
        const float range = peakToPeak(expected);
        expectSameTrace(state->doubletTrace, expected, 1e-5f * range);
    }
}

TEST(DoubletPowderSpectrum, FindsTheAzimuthsAgainWhenTheyAreNotKept) {
    auto state = stateFor(3, 0.0f, 150);
    const AzimuthGrid kept = azimuthGrid(150);
    ASSERT_EQ(kept.cosineSquares.size(), 150u * 151u / 2u);
    EXPECT_TRUE(azimuthGrid(AzimuthGrid::kCachedRings + 1).cosineSquares.empty());
    // The ring count fits the record but there are no cosines, so the kernel has to find them
    // itself, and must get the very same values.
    AzimuthGrid notKept;
    notKept.rings = 150;
    doubletPowderSpectrum(*state, kept, {4.3f, 1.9f, 5.8f}, {20.0f, 10.0f, 30.0f}, 5.0f);
    const std::vector<float> fromKept(state->doubletTrace.begin(), state->doubletTrace.end());
    doubletPowderSpectrum(*state, notKept, {4.3f, 1.9f, 5.8f}, {20.0f, 10.0f, 30.0f}, 5.0f);
    expectSameTrace(state->doubletTrace, fromKept, 0.0f);
    // A grid of another size is not used.
    doubletPowderSpectrum(*state, azimuthGrid(20), {4.3f, 1.9f, 5.8f}, {20.0f, 10.0f, 30.0f}, 5.0f);
    // A 20-ring grid holds 210 values where 150 rings need 11325, so reading it would go wrong or
    // run past its end.
    expectSameTrace(state->doubletTrace, fromKept, 0.0f);
}

TEST(DoubletPowderSpectrum, OneRingIsOneOrientationAlongTheLargestG) {
    auto state = stateFor(3, 0.0f, 1);
    state->stepXY = 7;
    // gmax = 6 along y with its width 20.
    doubletPowderSpectrum(*state, {2.0f, 6.0f, 4.0f}, {10.0f, 20.0f, 30.0f}, 5.0f);
    std::vector<float> expected(kQuellaryPoints, 0.0f);
    const float field = kResonanceConstant * 9400.0f / 6.0f;
    // With u = 1 the gmax term cancels and (gmin^2 + gmid^2) / gmax remains, times the ring weight
    // 7: 20 / 6 * 7 = 23.3.
    const float intensity = (4.0f + 16.0f) / 6.0f * 7.0f;
    addTableLine(state->lineTable, expected, state->sweep, field, intensity,
                 std::sqrt(20.0f * 20.0f + 5.0f * 5.0f));
    differentiateTrace(expected);
    expectSameTrace(state->doubletTrace, expected, 1e-4f * peakToPeak(expected));
}

TEST(SumSpectrum, RingWeightChangesOnlyTheHeightBeforeNormalisation) {
    auto heavy = stateFor(5, 0.1f, 60);
    auto light = stateFor(5, 0.1f, 60);
    light->stepXY = 3;
    sumSpectrum(*heavy);
    sumSpectrum(*light);
    expectSameTrace(light->simulatedTrace.values, heavy->simulatedTrace.values, 1e-5f);
    // The 40 is the ring weight a fresh record carries. The weight is a common factor, so
    // normalisation removes it from the values and only the amplitude shows it.
    EXPECT_NEAR(light->simulatedTrace.amplitude / heavy->simulatedTrace.amplitude, 3.0f / 40.0f,
                1e-5f);

    heavy->distributionSteps = 3;
    light->distributionSteps = 3;
    distributedSpectrum(*heavy);
    distributedSpectrum(*light);
    expectSameTrace(light->simulatedTrace.values, heavy->simulatedTrace.values, 1e-5f);
    EXPECT_NEAR(light->amplitude / heavy->amplitude, 3.0f / 40.0f, 1e-5f);
}

TEST(SumSpectrum, NothingInsideTheSweepGivesZerosWithAmplitudeZero) {
    auto outside = stateFor(3, 0.1f, 40);
    outside->sweep.fieldMin = 30000.0f;  // above the field of the smallest g, 0.56
    outside->sweep.fieldMax = 32000.0f;
    auto silent = stateFor(3, 0.1f, 40);
    silent->sweep.frequency = 0.0f;
    updateEffectiveGValues(*silent);  // no resonance: every row unset
    auto reversed = stateFor(3, 0.1f, 40);
    reversed->sweep.fieldMax = reversed->sweep.fieldMin;
    for (QuellaryState* state : {outside.get(), silent.get(), reversed.get()}) {
        // Old values in the trace show that zeros are really written, not merely left there.
        state->simulatedTrace.values.fill(0.7f);
        sumSpectrum(*state);
        EXPECT_TRUE(std::all_of(state->simulatedTrace.values.begin(),
                                state->simulatedTrace.values.end(),
                                [](float v) { return v == 0.0f; }));
        EXPECT_EQ(state->simulatedTrace.amplitude, 0.0f);
        distributedSpectrum(*state);
        EXPECT_TRUE(std::all_of(state->simulatedTrace.values.begin(),
                                state->simulatedTrace.values.end(),
                                [](float v) { return v == 0.0f; }));
        EXPECT_EQ(state->amplitude, 0.0f);
    }
}

TEST(DistributedSpectrum, ThreeStepsWeighTheOuterStepsByTheGaussianAtItsReach) {
    auto state = stateFor(5, 0.2f, 60);
    state->distributionSteps = 3;
    setStandardDeviation(*state, 100);  // 10 %
    std::vector<int> reported;
    Progress progress;
    progress.reach = [&](int, int k) { reported.push_back(k); };
    distributedSpectrum(*state, progress);
    EXPECT_EQ(reported, (std::vector<int>{1, 2, 3}));

    // h = 1, sdv = 0.365: relative shifts D = 10 -/+ 3.65, E = 2 +/- 0.73.
    const double outer = std::exp(-0.30103 * 3.65 * 3.65);
    // The step at x = -1 has E/D = 2.73 / 6.35 = 0.430, which exceeds 1/3 by 0.0966 and folds to
    // 0.2367. The step at x = 1 has 0.0930 and needs no folding.
    const float low = static_cast<float>(1.0 / 3.0 - std::fmod(2.73 / 6.35, 1.0 / 3.0));
    const float high = static_cast<float>(1.27 / 13.65);
    // The steps are added before normalisation; normalised spectra would lose their relative
    // heights. The outer weight is about 0.018 against 1 for the middle.
    const auto first = unscaledSumAt(*state, low);
    const auto middle = unscaledSumAt(*state, 0.2f);
    const auto last = unscaledSumAt(*state, high);
    std::vector<float> expected(kQuellaryPoints);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        expected[i] = static_cast<float>(outer * first[i] + middle[i] + outer * last[i]);
    }
    const float range = peakToPeak(expected);
    EXPECT_NEAR(state->amplitude, range, 1e-4f * range);
    expectSameTrace(state->distributedSum, expected, 1e-4f * range);
    EXPECT_NEAR(peakToPeak(state->simulatedTrace.values), 1.0f, 1e-5f);

    // The g-value table belongs to the dialog's E/D again.
    float gReal = 2.0f;
    const DoubletGValues own = computeEffectiveGValues(5, 0.2f, gReal, 9400.0f);
    EXPECT_EQ(state->doubletGValues.rows, own.rows);
}

// In relative mode E shifts in proportion to itself, so E = 0 stays 0 at each step. The sum is
// then a multiple of one spectrum, and normalisation removes the factor.
TEST(DistributedSpectrum, RelativeModeAtZeroRhombicityIsTheSumSpectrum) {
    auto state = stateFor(3, 0.0f);
    sumSpectrum(*state);
    const std::vector<float> sum(state->simulatedTrace.values.begin(),
                                 state->simulatedTrace.values.end());
    distributedSpectrum(*state);
    expectSameTrace(state->simulatedTrace.values, sum, 1e-5f);

    // The absolute mode spreads E/D away from 0 and so changes the spectrum.
    state->distributionMode = DistributionMode::absolute;
    state->distributionSteps = 5;
    distributedSpectrum(*state);
    float largest = 0.0f;
    for (std::size_t i = 0; i < sum.size(); ++i) {
        largest = std::max(largest, std::fabs(state->simulatedTrace.values[i] - sum[i]));
    }
    EXPECT_GT(largest, 1e-3f);
}

TEST(DistributedSpectrum, StepWhoseShiftCancelsDIsLeftOut) {
    // Absolute mode, three steps: the step at x = -1 has D = 10 - sdv, zero for sdv = 10.
    auto state = stateFor(3, 0.1f, 40);
    state->distributionMode = DistributionMode::absolute;
    state->distributionSteps = 3;
    float spread = 0.0f;
    // Search both sides of the estimate for a spread that makes sdv exactly 10.
    bool found = false;
    // Rounding may keep 10 / 3.65 * 100 from giving exactly 10 when multiplied back, so
    // neighbouring floats are tried, from 2000 below the estimate to 2000 above it. The test must
    // round as the kernel does, so the order of division and multiplication matters.
    for (int i = -2000; i <= 2000 && !found; ++i) {
        float candidate = 10.0f / 3.65f * 100.0f;
        for (int j = 0; j < std::abs(i); ++j) {
            candidate = std::nextafter(candidate, i < 0 ? 0.0f : 1000.0f);
        }
        if (candidate / 100.0f * kDistributionReach == 10.0f) {
            spread = candidate;
            found = true;
        }
    }
    ASSERT_TRUE(found);
    // Set directly, because setStandardDeviation takes whole tenths of a percent and could only
    // give 273.9 or 274.0 near this value.
    state->spreadPercent = spread;
    int steps = 0;
    Progress progress;
    progress.reach = [&](int, int) { ++steps; };
    distributedSpectrum(*state, progress);
    // The step left out of the sum is still reported.
    EXPECT_EQ(steps, 3);

    // x = 0 keeps E/D = 0.1; x = 1 gives |(1 - 10) / 20| = 0.45, folded to 0.2166...
    const double outer = std::exp(-0.30103 * 3.65 * 3.65);
    const auto middle = unscaledSumAt(*state, 0.1f);
    const auto last = unscaledSumAt(*state, static_cast<float>(0.45 - 2.0 * (0.45 - 1.0 / 3.0)));
    std::vector<float> expected(kQuellaryPoints);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // There is no term for x = -1, where D = 0 leaves E/D undefined.
        expected[i] = static_cast<float>(middle[i] + outer * last[i]);
    }
    const float range = peakToPeak(expected);
    expectSameTrace(state->distributedSum, expected, 1e-4f * range);
}

TEST(DistributedSpectrum, FoldsRhombicitiesAboveOneThirdBackBelowIt) {
    EXPECT_EQ(foldRhombicity(0.2f), 0.2f);
    EXPECT_EQ(foldRhombicity(kMaxRhombicity), kMaxRhombicity);
    EXPECT_NEAR(foldRhombicity(0.4f), 1.0f / 3.0f - (0.4f - 1.0f / 3.0f), 1e-6f);
    // The excess is taken over the last whole third: 0.7 lies 0.0333 above 2/3 and becomes 0.3.
    EXPECT_NEAR(foldRhombicity(0.7f), 1.0f / 3.0f - (0.7f - 2.0f / 3.0f), 1e-6f);
}

// The step count is made odd and at least 3, so that one step falls on the unshifted E/D with
// others on both sides. The typed deviation keeps its sign, while the spread is its size in
// percent.
TEST(DistributionSettings, FollowTheDialogsRules) {
    EXPECT_EQ(distributionStepCount(51), 51);
    EXPECT_EQ(distributionStepCount(50), 51);
    EXPECT_EQ(distributionStepCount(2), 3);
    EXPECT_EQ(distributionStepCount(-4), 3);
    EXPECT_EQ(distributionStepCount(0), 3);
    auto state = std::make_unique<QuellaryState>();
    setStandardDeviation(*state, -55);
    EXPECT_EQ(state->standardDeviation, -55);
    EXPECT_FLOAT_EQ(state->spreadPercent, 5.5f);
}

}  // namespace
}  // namespace epr::rhombogram
