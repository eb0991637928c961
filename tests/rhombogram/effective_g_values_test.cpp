#include <gtest/gtest.h>

#include <cmath>

#include "rhombogram/effective_g_values.hpp"
#include "rhombogram/quellary_state.hpp"

namespace epr::rhombogram {
namespace {

DoubletGValues gValues(int twoS, float rhombicity, float gReal = 2.0f) {
    return computeEffectiveGValues(twoS, rhombicity, gReal, 9400.0f);
}

void expectUnsetFrom(const DoubletGValues& table, int firstUnsetRow) {
    for (int k = firstUnsetRow; k <= kMaxDoublets; ++k) {
        for (double g : table.rows[static_cast<std::size_t>(k - 1)]) {
            EXPECT_EQ(g, kUnsetGValue) << "row " << k;
        }
    }
}

struct RhombogramCase {
    int twoS;
    float rhombicity;
    std::vector<DoubletGValues::Row> rows;  // gz, gy, gx to three decimals
};

TEST(EffectiveGValues, ReproduceTheRhombogramTables) {
    constexpr float kThird = kMaxRhombicity;
    const RhombogramCase cases[] = {
        {3, 0.0f, {{2, 4, 4}, {6, 0, 0}}},
        {3, kThird, {{1.464, 5.464, 2}, {5.464, 1.464, 2}}},
        {5, 0.0f, {{2, 6, 6}, {6, 0, 0}, {10, 0, 0}}},
        {5, kThird, {{0.607, 9.678, 0.857}, {4.286, 4.286, 4.286}, {9.678, 0.607, 0.857}}},
        {7, 0.0f, {{2, 8, 8}, {6, 0, 0}, {10, 0, 0}, {14, 0, 0}}},
        {9, 0.0f, {{2, 10, 10}, {6, 0, 0}, {10, 0, 0}, {14, 0, 0}, {18, 0, 0}}},
    };
    for (const auto& c : cases) {
        const DoubletGValues table = gValues(c.twoS, c.rhombicity);
        for (std::size_t k = 0; k < c.rows.size(); ++k) {
            for (std::size_t column = 0; column < 3; ++column) {
                EXPECT_NEAR(table.rows[k][column], c.rows[k][column], 0.0005)
                    << "2S = " << c.twoS << ", E/D = " << c.rhombicity << ", row " << k + 1
                    << ", column " << column;
            }
        }
        expectUnsetFrom(table, static_cast<int>(c.rows.size()) + 1);
    }
}

TEST(EffectiveGValues, FullRhombicityIsSymmetricForEverySpin) {
    // At E/D = 1/3 the doublets pair up: doublet k along z is doublet n + 1 - k along y.
    for (int twoS : {5, 7, 9}) {
        const DoubletGValues table = gValues(twoS, kMaxRhombicity);
        const auto n = static_cast<std::size_t>(doubletCount(twoS));
        for (std::size_t k = 0; k < n; ++k) {
            EXPECT_NEAR(table.rows[k][kColumnZ], table.rows[n - 1 - k][kColumnY], 1e-4);
            EXPECT_NEAR(table.rows[k][kColumnX], table.rows[n - 1 - k][kColumnX], 1e-4);
        }
    }
}

TEST(EffectiveGValues, ScaleInverselyWithGRealWhichIsRaisedToItsBound) {
    const DoubletGValues reference = gValues(5, 0.1f, 2.0f);
    const DoubletGValues halved = gValues(5, 0.1f, 1.0f);
    float gReal = 0.0f;
    const DoubletGValues tiny = computeEffectiveGValues(5, 0.1f, gReal, 9400.0f);
    EXPECT_EQ(gReal, kSmallestGReal);
    float negativeTiny = -0.00005f;
    computeEffectiveGValues(5, 0.1f, negativeTiny, 9400.0f);
    EXPECT_EQ(negativeTiny, kSmallestGReal);
    for (std::size_t k = 0; k < 3; ++k) {
        for (std::size_t column = 0; column < 3; ++column) {
            const double g = reference.rows[k][column];
            EXPECT_NEAR(halved.rows[k][column], 0.5 * g, 1e-5 * (1.0 + g));
            EXPECT_NEAR(tiny.rows[k][column], 0.00005 * g, 1e-9 * (1.0 + g));
        }
    }
    expectUnsetFrom(tiny, 4);
}

TEST(EffectiveGValues, UnsupportedSpinOrNoResonanceLeavesTheTableUnset) {
    for (int twoS : {-1, 0, 1, 2, 4, 6, 8, 10, 11}) {
        expectUnsetFrom(gValues(twoS, 0.1f), 1);
    }
    float gReal = 2.0f;
    expectUnsetFrom(computeEffectiveGValues(5, 0.1f, gReal, 0.0f), 1);
    float unbounded = 0.0f;
    computeEffectiveGValues(4, 0.1f, unbounded, 9400.0f);
    EXPECT_EQ(unbounded, kSmallestGReal);  // the bound applies to every spin
}

TEST(SpinHamiltonian, HoldsItsElementsInTheDocumentedBasisOrder) {
    // S = 5/2, order +5/2, -5/2, +3/2, -3/2, +1/2, -1/2; D = 1, E = 1, no field.
    const HermitianMatrix h = spinHamiltonian(5, 1.0, 1.0, 0.0, {0.0, 0.0, 1.0});
    ASSERT_EQ(h.order, 6);
    const double ss3 = 35.0 / 12.0;
    EXPECT_DOUBLE_EQ(h.re[0][0], 6.25 - ss3);
    EXPECT_DOUBLE_EQ(h.re[3][3], 2.25 - ss3);
    EXPECT_DOUBLE_EQ(h.re[5][5], 0.25 - ss3);
    // Rhombic couplings: sqrt(10) for +5/2 <-> +1/2 and -5/2 <-> -1/2, 3 sqrt(2) for
    // +3/2 <-> -1/2 and -3/2 <-> +1/2.
    EXPECT_NEAR(h.re[4][0], std::sqrt(10.0), 1e-12);
    EXPECT_NEAR(h.re[5][1], std::sqrt(10.0), 1e-12);
    EXPECT_NEAR(h.re[5][2], 3.0 * std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(h.re[4][3], 3.0 * std::sqrt(2.0), 1e-12);
    EXPECT_EQ(h.re[2][0], 0.0);  // no Zeeman term without a field

    // S = 9/2 outermost coupling 6, innermost 5 sqrt(6).
    const HermitianMatrix nine = spinHamiltonian(9, 0.0, 1.0, 0.0, {0.0, 0.0, 1.0});
    EXPECT_NEAR(nine.re[4][0], 6.0, 1e-12);                   // +9/2 <-> +5/2
    EXPECT_NEAR(nine.re[9][6], 5.0 * std::sqrt(6.0), 1e-12);  // -1/2 <-> +3/2
}

TEST(HermitianEigenvalues, SpinProjectionOnAnyAxisHasEigenvaluesMinusSToS) {
    // n . S has the eigenvalues -S ... S for every unit vector n: complex entries included.
    const double theta = 0.7;
    const double phi = 2.1;
    const std::array<double, 3> axis = {std::sin(theta) * std::cos(phi),
                                        std::sin(theta) * std::sin(phi), std::cos(theta)};
    for (int twoS : {3, 5, 7, 9}) {
        const Eigenvalues e = hermitianEigenvalues(spinHamiltonian(twoS, 0.0, 0.0, 1.0, axis));
        for (int i = 0; i <= twoS; ++i) {
            EXPECT_NEAR(e[static_cast<std::size_t>(i)], -0.5 * twoS + i, 1e-12) << "2S = " << twoS;
        }
    }
}

}  // namespace
}  // namespace epr::rhombogram
