#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <numeric>

#include "shell/line_shape.hpp"

namespace epr {
namespace {

class LineShape : public ::testing::Test {
  protected:
    void SetUp() override { buildLineShapeTable(*table, kTableReach); }

    std::unique_ptr<LineShapeTable> table = std::make_unique<LineShapeTable>();
    SweepSettings sweep{2400.0f, 4400.0f, 9500.0f, 1024};
    SpectrumTrace trace;

    float element(int e) const { return table->elements[static_cast<std::size_t>(e)]; }

    // Points that received anything.
    std::pair<int, int> coveredPoints() const {
        int first = 0;
        int last = 0;
        for (int i = 1; i <= kTraceCapacity; ++i) {
            if (trace.point(i) != 0.0f) {
                first = first == 0 ? i : first;
                last = i;
            }
        }
        return {first, last};
    }
};

TEST_F(LineShape, TableHoldsTheSampledGaussianBetweenZeroMargins) {
    EXPECT_EQ(std::bit_cast<int>(element(0)), 9999);
    EXPECT_NEAR(element(5004), 9.8e-5f, 0.1e-5f);
    EXPECT_EQ(element(20003), element(20004));
    const float top = std::exp(-0.6931472f * (3.65f / 15000.0f) * (3.65f / 15000.0f));
    EXPECT_EQ(element(20003), top);
    EXPECT_LT(element(20003), 1.0f);
    EXPECT_NEAR(element(20003 + 4109), 0.5f, 1e-4f);
    EXPECT_NEAR(element(20004 - 4110), 0.5f, 1e-4f);
    EXPECT_EQ(element(5003), 0.0f);
    EXPECT_EQ(element(35004), 0.0f);
    EXPECT_EQ(element(40003), 0.0f);
    EXPECT_EQ(element(35003), element(5004));

    // A second build leaves a marked table alone.
    table->elements[20003] = 7.0f;
    buildLineShapeTable(*table, kTableReach);
    EXPECT_EQ(element(20003), 7.0f);
}

TEST_F(LineShape, LineCoversItsPointsWithTheEndMarginLeftOut) {
    addGaussianLine(*table, trace.values, 3300.0f, 15.0f, 1.0f, sweep, 3);
    // The first point may land in the low zero margin; the covered range ends at 487 - 3.
    EXPECT_GE(coveredPoints().first, 432);
    EXPECT_LE(coveredPoints().first, 433);
    EXPECT_EQ(coveredPoints().second, 484);

    trace = {};
    addGaussianLine(*table, trace.values, 3300.0f, 15.0f, 1.0f, sweep, 0);
    EXPECT_EQ(coveredPoints().second, 487);
    // The peak lies at the fractional point index (centre - fieldMin) / step.
    const auto peak = std::max_element(trace.values.begin(), trace.values.end());
    EXPECT_EQ(peak - trace.values.begin() + 1, 460);  // 900 / step = 460.35
}

TEST_F(LineShape, EveryLineAddsTheSameAreaAndSumsAreLinear) {
    for (const float width : {3.0f, 15.0f, 60.0f}) {
        SpectrumTrace one;
        addGaussianLine(*table, one.values, 3400.0f, width, 2.0f, sweep, 0);
        const double area = std::accumulate(one.values.begin(), one.values.end(), 0.0);
        EXPECT_NEAR(area, 2.0 * 8749.0, 2.0 * 8749.0 * 2e-3) << width;
    }
    SpectrumTrace once;
    SpectrumTrace twice;
    addGaussianLine(*table, once.values, 3000.0f, 20.0f, 1.5f, sweep, 3);
    addGaussianLine(*table, twice.values, 3000.0f, 20.0f, 1.5f, sweep, 3);
    addGaussianLine(*table, twice.values, 3000.0f, 20.0f, 1.5f, sweep, 3);
    for (int i = 1; i <= kTraceCapacity; ++i) {
        ASSERT_EQ(twice.point(i), 2.0f * once.point(i)) << i;
    }
}

TEST_F(LineShape, LinesAtTheSweepEndsAreCut) {
    // Low end below fieldMin: starts at point 1 with the table positions it would have had.
    addGaussianLine(*table, trace.values, 2410.0f, 15.0f, 1.0f, sweep, 0);
    EXPECT_EQ(coveredPoints().first, 1);
    SpectrumTrace shifted;
    SweepSettings wider = sweep;
    wider.fieldMin -= 100.0f * fieldStep(sweep);
    wider.fieldMax = wider.fieldMin + 1023.0f * fieldStep(sweep);
    addGaussianLine(*table, shifted.values, 2410.0f, 15.0f, 1.0f, wider, 0);
    for (int i = 1; i <= 20; ++i) {
        EXPECT_NEAR(trace.point(i), shifted.point(i + 100), 1e-3f * shifted.point(i + 100)) << i;
    }

    trace = {};
    addGaussianLine(*table, trace.values, sweep.fieldMax, 15.0f, 1.0f, sweep, 3);
    EXPECT_EQ(coveredPoints().second, 1021);
    EXPECT_EQ(trace.point(1022), 0.0f);
}

TEST_F(LineShape, LineFarWiderThanTheSweepAddsItsFlatTopFromPointOne) {
    // Its low end lies some 10^15 points below the sweep.
    const float halfWidth = 1.0e12f;
    addGaussianLine(*table, trace.values, 3300.0f, halfWidth, 2.0f, sweep, 3);
    const double top = 2.0 * fieldStep(sweep) * 15000.0 / (halfWidth * 3.65);
    for (const int i : {1, 512, 1021}) {
        EXPECT_NEAR(trace.point(i), top, top * 1e-3) << i;
    }
    EXPECT_EQ(trace.point(1022), 0.0f);
    EXPECT_EQ(trace.point(1024), 0.0f);
}

TEST_F(LineShape, DegenerateLinesAddNothing) {
    addGaussianLine(*table, trace.values, 3300.0f, 0.0f, 1.0f, sweep, 0);
    addGaussianLine(*table, trace.values, 3300.0f, -5.0f, 1.0f, sweep, 0);
    addGaussianLine(*table, trace.values, 1000.0f, 15.0f, 1.0f, sweep, 0);
    addGaussianLine(*table, trace.values, 9000.0f, 15.0f, 1.0f, sweep, 0);
    addGaussianLine(*table, trace.values, 3.0e9f, 15.0f, 1.0f, sweep, 0);
    addGaussianLine(*table, trace.values, 3300.0f, 15.0f, 1.0f,
                    SweepSettings{4400, 2400, 9500, 1024}, 0);
    EXPECT_EQ(coveredPoints().first, 0);
}

}  // namespace
}  // namespace epr
