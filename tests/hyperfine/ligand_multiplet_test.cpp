/*
 * Checks how equivalent ligands and one extra nucleus split a metal line. ligandPattern counts the
 * spin combinations behind each line, and forEachMultipletLine turns these counts into centres and
 * weights around the given metal line. The patterns are compared with known rows and with a direct
 * recursive count; the multiplets are checked for order, total weight and centre of gravity. Spins
 * are passed as twice their value, so that half-integers stay integers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "hyperfine/ligand_multiplet.hpp"

namespace epr::hyperfine {
namespace {

using ::testing::ElementsAreArray;

// Copies the used entries, so the result does not depend on the pattern's lifetime.
std::vector<int> entries(const LigandPattern& p) {
    return {p.entries().begin(), p.entries().end()};
}

TEST(LigandPattern, KnownPatterns) {
    struct Case {
        int count;
        int twiceSpin;
        std::vector<int> expected;
    };
    // Two spin-1 nuclei, {2, 2}, each take a projection 0, 1 or 2; the totals 0 to 4 are reached
    // in 1, 2, 3, 2 and 1 ways, 9 in all.
    const Case cases[] = {
        {1, 1, {1, 1}},
        {2, 1, {1, 2, 1}},
        {6, 1, {1, 6, 15, 20, 15, 6, 1}},
        {2, 2, {1, 2, 3, 2, 1}},
        {4, 2, {1, 4, 10, 16, 19, 16, 10, 4, 1}},
        {3, 3, {1, 3, 6, 10, 12, 12, 10, 6, 3, 1}},
        {1, 5, {1, 1, 1, 1, 1, 1}},
        {6, 5, {1,    6,    21,   56,   126,  252,  456,  756,  1161, 1666, 2247,
                2856, 3431, 3906, 4221, 4332, 4221, 3906, 3431, 2856, 2247, 1666,
                1161, 756,  456,  252,  126,  56,   21,   6,    1}},
        // Spin 7/2: what the rule gives, beyond the spins a stored table would hold.
        {2, 7, {1, 2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1}},
        // No ligands or spin 0: the single unsplit line.
        {0, 3, {1}},
        {4, 0, {1}},
    };
    for (const auto& c : cases) {
        const LigandPattern p = ligandPattern(c.count, c.twiceSpin);
        EXPECT_THAT(entries(p), ElementsAreArray(c.expected)) << c.count << " x " << c.twiceSpin;
        // The total must match the entries because the line weights are divided by it.
        EXPECT_EQ(p.total, std::accumulate(c.expected.begin(), c.expected.end(), 0));
    }
}

// The number of ways n nuclei with projections 0 ... s each reach the total m.
int countWays(int n, int s, int m) {
    // With no nucleus left, the one valid way is that the whole total has been used up.
    if (n == 0) {
        return m == 0 ? 1 : 0;
    }
    int ways = 0;
    // Gives one nucleus the share k and counts the ways for the rest; k <= m keeps the remainder
    // from going negative. For n = 2, s = 2, m = 2 the shares 0, 1 and 2 leave one way each, so
    // the result is 3.
    for (int k = 0; k <= s && k <= m; ++k) {
        ways += countWays(n - 1, s, m - k);
    }
    return ways;
}

TEST(LigandPattern, EveryAcceptedCountAndSpinFollowsTheRule) {
    // Up to six ligands with spins up to 9/2.
    for (int n = 1; n <= 6; ++n) {
        for (int s = 1; s <= 9; ++s) {
            const LigandPattern p = ligandPattern(n, s);
            ASSERT_EQ(p.count, n * s + 1);
            int total = 1;
            for (int k = 0; k < n; ++k) {
                // Each nucleus has s + 1 projections, so the total is (s + 1)^n; the largest,
                // 10^6, fits an int easily.
                total *= s + 1;
            }
            ASSERT_EQ(p.total, total);
            for (int m = 0; m <= n * s; ++m) {
                ASSERT_EQ(p.entries()[static_cast<std::size_t>(m)], countWays(n, s, m))
                    << n << " x " << s << " entry " << m;
            }
        }
    }
}

TEST(LigandPattern, CountsAndSpinsBeyondTheFieldsGiveTheUnsplitLine) {
    // One count too many, a negative count, twice the spin above 9, and a negative spin. None is
    // reported as an error; the pattern falls back to a single entry.
    for (const auto& [n, s] : {std::pair{7, 1}, {-1, 2}, {3, 10}, {2, -4}}) {
        EXPECT_THAT(entries(ligandPattern(n, s)), ElementsAreArray({1}));
        EXPECT_EQ(ligandPattern(n, s).total, 1);
    }
}

struct Line {
    float centre;
    float weight;
};

// Keeps the lines in the order in which they are produced and does not merge equal centres, so the
// tests can check the order itself.
std::vector<Line> multipletLines(const MetalLine& line, const MultipletSplitting& s,
                                 const LigandPattern& pattern) {
    std::vector<Line> lines;
    forEachMultipletLine(line, s, pattern, [&](float c, float w) { lines.push_back({c, w}); });
    return lines;
}

TEST(LigandMultiplet, TwoSpinHalfLigandsAndSpinOneExtraInAdditionOrder) {
    const MultipletSplitting s{.transitionWeight = 3.0f,
                               .passWeight = 0.5f,
                               .metalLineCount = 2,
                               .ligandSplitting = 5.0f,
                               .extraSplitting = 10.0f,
                               .extraLineCount = 3};
    const auto lines = multipletLines({3300.0f, 15.0f}, s, ligandPattern(2, 1));
    // The extra nucleus is the outer loop with offsets -10, 0 and 10, the ligands the inner one
    // with -5, 0 and 5. 3295 appears twice: first as 3300 - 10 + 5, then as 3300 + 0 - 5.
    const float centres[] = {3285, 3290, 3295, 3295, 3300, 3305, 3305, 3310, 3315};
    // The metal line carries 0.5 x 3 / 2 = 0.75, shared among 3 extra lines x 4 ligand
    // combinations = 12 parts of 0.0625.
    const float unit = 0.5f * 3.0f / (12.0f * 2.0f);
    const float weights[] = {1, 2, 1, 1, 2, 1, 1, 2, 1};
    ASSERT_EQ(lines.size(), 9u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NEAR(lines[i].centre, centres[i], 1e-3f) << i;
        EXPECT_NEAR(lines[i].weight, weights[i] * unit, 1e-7f) << i;
    }
}

TEST(LigandMultiplet, ExtraLigandAloneSplitsEvenlyAroundTheMetalLine) {
    MultipletSplitting s{.transitionWeight = 1.0f, .extraSplitting = 8.0f, .extraLineCount = 2};
    auto lines = multipletLines({3000.0f, 10.0f}, s, ligandPattern(0, 0));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FLOAT_EQ(lines[0].centre, 2996.0f);
    EXPECT_FLOAT_EQ(lines[1].centre, 3004.0f);
    EXPECT_FLOAT_EQ(lines[0].weight, 0.5f);

    // With one line the splitting has no effect, although it is still 8.
    s.extraLineCount = 1;
    lines = multipletLines({3000.0f, 10.0f}, s, ligandPattern(0, 0));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0].centre, 3000.0f);
    EXPECT_FLOAT_EQ(lines[0].weight, 1.0f);

    // No extra lines means no lines at all, not the unsplit metal line.
    s.extraLineCount = 0;
    EXPECT_TRUE(multipletLines({3000.0f, 10.0f}, s, ligandPattern(0, 0)).empty());
}

TEST(LigandMultiplet, LargestMultipletKeepsTheMetalLineWeightAndCentre) {
    // Six spin-5/2 ligands and a spin-9/2 extra ligand: 10 x 31 lines.
    const MultipletSplitting s{.transitionWeight = 2.5f,
                               .passWeight = 0.3083f,
                               .metalLineCount = 4,
                               .ligandSplitting = 3.0f,
                               .extraSplitting = 7.0f,
                               .extraLineCount = 10};
    const auto lines = multipletLines({3200.0f, 5.0f}, s, ligandPattern(6, 5));
    ASSERT_EQ(lines.size(), 310u);
    // Summed in double so that rounding over 310 small weights stays below the tolerances.
    double weight = 0.0;
    double moment = 0.0;
    for (const auto& l : lines) {
        weight += l.weight;
        moment += static_cast<double>(l.weight) * l.centre;
    }
    // The multiplet divides the metal line's share, 0.3083 x 2.5 / 4, without loss. As the pattern
    // is symmetric, the weighted mean stays at the metal line.
    EXPECT_NEAR(weight, 0.3083 * 2.5 / 4.0, 1e-6);
    EXPECT_NEAR(moment / weight, 3200.0, 1e-3);
    // The outermost lines lie (10 - 1) / 2 = 4.5 extra and (31 - 1) / 2 = 15 ligand splittings
    // away: 31.5 + 45 = 76.5 gauss to either side.
    EXPECT_NEAR(lines.front().centre, 3200.0f - 4.5f * 7.0f - 15.0f * 3.0f, 1e-3f);
    EXPECT_NEAR(lines.back().centre, 3200.0f + 4.5f * 7.0f + 15.0f * 3.0f, 1e-3f);
}

}  // namespace
}  // namespace epr::hyperfine
