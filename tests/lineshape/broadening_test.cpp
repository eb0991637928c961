#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "lineshape/broadening.hpp"
#include "lineshape/line_adding.hpp"

namespace epr::lineshape {
namespace {

double largestMagnitude(const std::vector<double>& y) {
    double m = 0.0;
    for (double v : y) {
        m = std::max(m, std::abs(v));
    }
    return m;
}

// A stick spectrum broadened, by either sum, is the sum of its lines added one by one (each
// of its stick's area): for a Lorentzian whose reach is longer than the trace, so the kernel
// is cut at the trace's length, and for a Voigt's second harmonic.
TEST(Broadening, SticksBroadenedAreTheirLinesAddedOneByOne) {
    const SampleGrid grid{3000.0, 0.25};
    const std::size_t n = 1500;
    std::vector<double> sticks(n, 0.0);
    sticks[3] = 1.0;
    sticks[700] = -0.4;
    sticks[701] = 2.0;
    sticks[1499] = 0.7;
    for (const LineShape& shape :
         {LineShape{ShapeKind::lorentzian, 0.0, 4.0}, LineShape{ShapeKind::voigt, 3.0, 1.0}}) {
        for (int h : {0, 2}) {
            const auto p = lineProfile(shape, h);
            ASSERT_TRUE(p);
            std::vector<double> expected(n, 0.0);
            for (std::size_t j = 0; j < n; ++j) {
                if (sticks[j] != 0.0) {
                    const double x = grid.first + static_cast<double>(j) * grid.step;
                    addLine(expected, grid, *p, {x, sticks[j] * p->peakAbsorption()});
                }
            }
            const double scale = largestMagnitude(expected);
            for (BroadeningMethod method : {BroadeningMethod::direct, BroadeningMethod::fourier}) {
                std::vector<double> result(n, 0.0);
                ASSERT_EQ(broadenSticks(sticks, grid, *p, result, method), ShapeRefusal::none);
                for (std::size_t i = 0; i < n; ++i) {
                    ASSERT_NEAR(result[i], expected[i], 1e-11 * scale)
                        << "method " << static_cast<int>(method) << " harmonic " << h << " point "
                        << i;
                }
            }
        }
    }
}

// A Gaussian absorption broadened by a Lorentzian is the Voigt profile of the two widths, and
// by a Gaussian the Gaussian of the widths added in quadrature; the first harmonic of the
// broadening is the first harmonic of the result.
TEST(Broadening, AbsorptionBroadenedIsTheConvolutionOfTheShapes) {
    const SampleGrid grid{-60.0, 0.02};
    const std::size_t n = 6001;
    const auto narrow = lineProfile({ShapeKind::gaussian, 1.2, 0.0}, 0);
    ASSERT_TRUE(narrow);
    std::vector<double> absorption(n, 0.0);
    addLine(absorption, grid, *narrow, {0.0, narrow->peakAbsorption()});  // unit area

    struct Case {
        LineShape broadening;
        LineShape result;
    };
    const std::vector<Case> cases = {
        {{ShapeKind::lorentzian, 0.0, 0.9}, {ShapeKind::voigt, 1.2, 0.9}},
        {{ShapeKind::gaussian, 1.6, 0.0}, {ShapeKind::gaussian, 2.0, 0.0}},
    };
    for (const Case& c : cases) {
        for (int h : {0, 1}) {
            const auto by = lineProfile(c.broadening, h);
            const auto expected = lineProfile(c.result, h);
            ASSERT_TRUE(by && expected);
            std::vector<double> result(n, 0.0);
            ASSERT_EQ(broadenAbsorption(absorption, grid, *by, result), ShapeRefusal::none);
            for (std::size_t i = 0; i < n; i += 50) {
                const double x = grid.first + static_cast<double>(i) * grid.step;
                // The narrow Gaussian is cut at its reach, 1e-6 of its height.
                EXPECT_NEAR(result[i], expected->value(x), 2e-5 * expected->peakMagnitude())
                    << "harmonic " << h << " at " << x;
            }
        }
    }
}

TEST(Broadening, SticksSharedBetweenPointsKeepTheirAreaAndPosition) {
    const SampleGrid grid{10.0, 0.5};
    std::vector<double> binned(8, 0.0);
    const std::vector<Stick> sticks = {
        {11.2, 2.0},  // 2.4 points in
        {13.5, 1.0},  // the last point exactly
        {10.0, 0.5},  // the first point exactly
        {9.9, 7.0},   // outside
        {14.0, 7.0},  // outside
        {12.0, std::nan("")},
    };
    ASSERT_EQ(binSticks(sticks, grid, binned), ShapeRefusal::none);
    EXPECT_DOUBLE_EQ(binned[0], 0.5);
    EXPECT_NEAR(binned[2], 1.2, 1e-12);
    EXPECT_NEAR(binned[3], 0.8, 1e-12);
    EXPECT_DOUBLE_EQ(binned[7], 1.0);
    double area = 0.0;
    for (double b : binned) {
        area += b;
    }
    EXPECT_NEAR(area, 3.5, 1e-12);
}

TEST(Broadening, RefusalsAndTheResultInPlace) {
    const auto p = lineProfile({ShapeKind::gaussian, 1.0, 0.0}, 1);
    ASSERT_TRUE(p);
    std::vector<double> trace(100, 0.0);
    trace[50] = 1.0;
    std::vector<double> shorter(99, 0.0);
    EXPECT_EQ(broadenSticks(trace, {0.0, 0.1}, *p, shorter), ShapeRefusal::lengthsDiffer);
    EXPECT_EQ(broadenSticks(trace, {0.0, -0.1}, *p, trace), ShapeRefusal::gridNotUsable);
    std::vector<double> bad = trace;
    bad[7] = std::numeric_limits<double>::infinity();
    EXPECT_EQ(broadenAbsorption(bad, {0.0, 0.1}, *p, bad), ShapeRefusal::valueNotFinite);
    EXPECT_EQ(bad[50], 1.0) << "a refused request leaves the trace as it was";

    std::vector<double> separate(100, 0.0);
    ASSERT_EQ(broadenSticks(trace, {0.0, 0.1}, *p, separate), ShapeRefusal::none);
    ASSERT_EQ(broadenSticks(trace, {0.0, 0.1}, *p, trace), ShapeRefusal::none);
    EXPECT_EQ(trace, separate);

    std::vector<double> one = {2.0};
    ASSERT_EQ(broadenSticks(one, {0.0, 0.1}, *p, one), ShapeRefusal::none);
    EXPECT_EQ(one[0], 0.0) << "the first derivative at its own centre";
}

}  // namespace
}  // namespace epr::lineshape
