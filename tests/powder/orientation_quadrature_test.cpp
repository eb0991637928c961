#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "powder/orientation_quadrature.hpp"

namespace epr::powder {
namespace {

double integrate(const QuadratureNodes& rule, auto&& f) {
    double sum = 0.0;
    for (int i = 0; i < rule.count; ++i) {
        sum += rule.weight[static_cast<std::size_t>(i)] *
               f(rule.position[static_cast<std::size_t>(i)]);
    }
    return sum;
}

// The integral of x^k over [0, 1] is 1 / (k + 1): the n-node rule is exact up to degree
// 2n - 1, the even rule for even powers up to 4n - 2; both are means (weights add up to 1).
TEST(OrientationQuadrature, GaussRulesAreExactUpToTheirDegree) {
    for (const int n : {1, 2, 5, 64, 512}) {
        const QuadratureNodes plain = gaussLegendre(n);
        const QuadratureNodes even = evenGaussLegendre(n);
        ASSERT_EQ(plain.count, n);
        ASSERT_EQ(even.count, n);
        for (const int k : {0, 1, 2 * n - 1}) {
            EXPECT_NEAR(integrate(plain, [&](double x) { return std::pow(x, k); }), 1.0 / (k + 1),
                        1e-12)
                << n << " " << k;
        }
        for (const int k : {0, 2, 4 * n - 2}) {
            EXPECT_NEAR(integrate(even, [&](double x) { return std::pow(x, k); }), 1.0 / (k + 1),
                        1e-12)
                << n << " " << k;
        }
        for (const double x : even.positions()) {
            EXPECT_TRUE(x > 0.0 && x < 1.0);
        }
    }
    // Midpoints over a quarter turn integrate sin^2 exactly: the mean is 1/2.
    EXPECT_NEAR(integrate(midpointNodes(3, std::numbers::pi / 2.0),
                          [](double phi) { return std::pow(std::sin(phi), 2); }),
                0.5, 1e-15);
}

// Node counts follow the lines' movement in half widths; lines that do not move with phi get
// one phi node, and the product is bounded.
TEST(OrientationQuadrature, RuleSizeFollowsTheMovementOfTheLines) {
    const auto lines = [](double centreOf, double halfWidth) {
        ProbeLines probe;
        probe.add(centreOf, halfWidth);
        return probe;
    };
    const ProductRuleSize still =
        productRuleSize([&](double, double) { return lines(3000.0, 10.0); }, 1.0);
    EXPECT_EQ(still.cosThetaNodes, kFewestNodes);
    EXPECT_EQ(still.phiNodes, 1);
    // 100 half widths per radian over a quarter turn, at half a width per node: 315 nodes.
    const ProductRuleSize axial = productRuleSize(
        [&](double theta, double) { return lines(3000.0 + 1000.0 * theta, 10.0); }, 1.0);
    EXPECT_EQ(axial.cosThetaNodes, 315);
    EXPECT_EQ(axial.phiNodes, 1);
    const ProductRuleSize narrow = productRuleSize(
        [&](double theta, double phi) { return lines(3000.0 + 1000.0 * (theta + phi), 0.1); }, 1.0);
    EXPECT_LE(narrow.cosThetaNodes * narrow.phiNodes, kMostOrientations);
    EXPECT_GT(narrow.cosThetaNodes * narrow.phiNodes, kMostOrientations / 2);
}

}  // namespace
}  // namespace epr::powder
