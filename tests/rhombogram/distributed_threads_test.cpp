// The distributed spectrum shared out over threads, on the original grid and on the converged
// rule: the same sum whatever the thread count, the original grid's sum as one step after
// another always made it, the converged sum close to a much finer rule, and a stop that holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "rhombogram/rhombicity_spectra.hpp"

namespace epr::rhombogram {
namespace {

std::unique_ptr<QuellaryState> stateFor(int twoS, float rhombicity, PowderAverage average) {
    auto state = std::make_unique<QuellaryState>();
    state->twoS = twoS;
    state->rhombicity = rhombicity;
    state->powderAverage = average;
    buildQuellaryLineTable(state->lineTable);
    updateEffectiveGValues(*state);
    return state;
}

std::vector<float> distributedSum(const QuellaryState& like, const DistributedOptions& options) {
    auto state = std::make_unique<QuellaryState>(like);
    EXPECT_EQ(distributedSpectrum(*state, {}, options), Completion::finished);
    return {state->distributedSum.begin(), state->distributedSum.end()};
}

// The distribution as one step after another: each step's effective g-values, its sum
// spectrum on the grid, added with its weight.
std::vector<float> oneStepAfterAnother(const QuellaryState& like) {
    auto state = std::make_unique<QuellaryState>(like);
    const int half = (distributionStepCount(state->distributionSteps) - 1) / 2;
    const float h = static_cast<float>(half);
    const float spread = state->spreadPercent / 100.0f * kDistributionReach;
    const float a = 10.0f * spread / h;
    const float b = 10.0f * like.rhombicity * spread / h;
    const AzimuthGrid azimuths = azimuthGrid(state->stepZ);
    std::vector<float> sum(state->distributedSum.size(), 0.0f);
    for (float x = -h; x <= h; x += 1.0f) {
        const float t = x / (h / kDistributionReach);
        const float weight = std::exp(-kDistributionWeightFactor * (t * t));
        const float r =
            foldRhombicity(std::fabs((10.0f * like.rhombicity - x * b) / (x * a + 10.0f)));
        state->doubletGValues = computeEffectiveGValues(state->twoS, r, state->gReal,
                                                        state->sweep.frequency, kAxialSplitting);
        sumSpectrum(*state, azimuths);
        for (std::size_t i = 0; i < sum.size(); ++i) {
            sum[i] += weight * state->unscaledSum[i];
        }
    }
    return sum;
}

float peakToPeak(std::span<const float> values) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return *high - *low;
}

TEST(DistributedThreads, TheOriginalGridGivesTheSameBitsOnAnyNumberOfThreads) {
    auto state = stateFor(5, 0.1f, PowderAverage::original);
    state->distributionSteps = 9;
    state->stepZ = 60;
    const std::vector<float> serial = oneStepAfterAnother(*state);
    for (const int threads : {1, 2, 3, 8}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(distributedSum(*state, {.threads = threads}), serial);
    }
}

TEST(DistributedThreads, TheConvergedSumIsTheSameOnAnyNumberOfThreads) {
    auto state = stateFor(7, 0.2f, PowderAverage::converged);
    state->distributionSteps = 7;
    const std::vector<float> one = distributedSum(*state, {.threads = 1});
    EXPECT_GT(peakToPeak(one), 0.0f);
    EXPECT_EQ(distributedSum(*state, {.threads = 5}), one);
}

// The default distribution (51 steps, 5 %) against rules with many times the nodes: the
// difference stays within 0.1 % of the reference's peak-to-peak.
TEST(DistributedThreads, TheConvergedSumLiesWithinAThousandthOfAFineReference) {
    struct Case {
        int twoS;
        float rhombicity;
        DistributionMode mode;
    };
    constexpr powder::RuleLimits kFine{.halfWidthsPerNode = 0.25, .mostOrientations = 262144};
    for (const Case c :
         {Case{5, 0.1f, DistributionMode::relative}, Case{3, 0.25f, DistributionMode::absolute}}) {
        SCOPED_TRACE(c.twoS);
        auto state = stateFor(c.twoS, c.rhombicity, PowderAverage::converged);
        state->distributionMode = c.mode;
        const std::vector<float> converged = distributedSum(*state, {});
        const std::vector<float> reference = distributedSum(*state, {.convergedLimits = kFine});
        const float range = peakToPeak(reference);
        ASSERT_GT(range, 0.0f);
        float largest = 0.0f;
        for (std::size_t i = 0; i < reference.size(); ++i) {
            largest = std::max(largest, std::fabs(converged[i] - reference[i]));
        }
        EXPECT_LT(largest / range, 1.0e-3f);
    }
}

TEST(DistributedThreads, AStopAskedForDuringTheSumEndsItWithAFlatTrace) {
    for (const PowderAverage average : {PowderAverage::original, PowderAverage::converged}) {
        auto state = stateFor(5, 0.1f, average);
        state->distributionSteps = 41;
        std::vector<int> reports;
        Progress progress;
        progress.reach = [&](int, int step) { reports.push_back(step); };
        progress.cancelled = [&] { return reports.size() >= 3; };
        EXPECT_EQ(distributedSpectrum(*state, progress, {.threads = 4}), Completion::cancelled);
        EXPECT_EQ(reports, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(state->amplitude, 0.0f);
        EXPECT_EQ(peakToPeak(state->simulatedTrace.values), 0.0f);
        // The rows are those of the record's own E/D again.
        auto again = stateFor(5, 0.1f, average);
        EXPECT_EQ(state->doubletGValues.rows, again->doubletGValues.rows);
    }
}

}  // namespace
}  // namespace epr::rhombogram
