#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

#include "rhombogram/quellary_line_table.hpp"

namespace epr::rhombogram {
namespace {

class QuellaryLine : public ::testing::Test {
  protected:
    void SetUp() override { buildQuellaryLineTable(*table); }

    std::vector<float> line(float centre, float width, float intensity = 1.0f) const {
        std::vector<float> trace(kQuellaryPoints, 0.0f);
        addTableLine(*table, trace, sweep, centre, intensity, width);
        return trace;
    }

    std::unique_ptr<QuellaryLineTable> table = std::make_unique<QuellaryLineTable>();
    SweepSettings sweep{0.0f, 5000.0f, 9400.0f, kTraceCapacity};
};

TEST_F(QuellaryLine, TableIsASymmetricGaussianReachingItsSpan) {
    EXPECT_EQ(table->entry(15000), table->entry(15001));
    EXPECT_LT(table->entry(15000), 1.0f);
    EXPECT_GT(table->entry(15000), 0.99999f);
    EXPECT_NEAR(table->entry(1), std::exp(-0.6931472f * 3.6452315f * 3.6452315f), 1e-9f);
    EXPECT_NEAR(table->entry(1), 1.0e-4f, 0.03e-4f);
    for (int i = 1; i <= 15000; i += 499) {
        EXPECT_EQ(table->entry(i), table->entry(30001 - i)) << i;
    }
    // One half width is 15000 / 3.6452315 = 4115 entries from the centre.
    EXPECT_NEAR(table->entry(15001 + 4114), 0.5f, 2e-4f);
    const float before = table->entry(7);
    buildQuellaryLineTable(*table);  // built already: unchanged
    EXPECT_EQ(table->entry(7), before);
}

// The line as its description gives it, one point after the other with the table position
// growing by r per point.
std::vector<float> describedLine(const QuellaryLineTable& table, const SweepSettings& sweep,
                                 float centre, float intensity, float width) {
    std::vector<float> trace(kQuellaryPoints, 0.0f);
    const float k = QuellaryLineTable::kSpan;
    const float step = (sweep.fieldMax - sweep.fieldMin) / 1023.0f;
    const float f = (centre - k * width - sweep.fieldMin) / step + 1.0f;
    const int ilo = std::max(1, static_cast<int>(f + 1.0f));
    const int hi = std::min(1024, static_cast<int>(f - 0.5f + 2.0f * k * width / step));
    const float r = step * 15000.0f / (k * width);
    float m = 1.0f + (static_cast<float>(ilo) - f) * r;
    for (int i = ilo; i <= hi; ++i) {
        const int e = static_cast<int>(m + 0.5f);
        if (e >= 1 && e <= 30000) {
            trace[static_cast<std::size_t>(i - 1)] += intensity * r * table.entry(e);
        }
        m += r;
    }
    return trace;
}

TEST_F(QuellaryLine, MatchesItsPointByPointDescription) {
    // Narrow to wide lines, centres between points, windows cut at either end: every length of
    // line and every offset of the wide paths.
    const float step = quellaryFieldStep(sweep);
    for (float width : {3.0f, 7.5f, 15.0f, 41.0f, 160.0f, 900.0f}) {
        for (float offset : {0.0f, 0.13f, 0.5f, 0.77f}) {
            for (float point : {2.0f, 333.0f, 1020.0f}) {
                const float centre = (point + offset) * step;
                const auto actual = line(centre, width, 0.8f);
                const auto expected = describedLine(*table, sweep, centre, 0.8f, width);
                const float peak = *std::max_element(expected.begin(), expected.end());
                for (std::size_t i = 0; i < actual.size(); ++i) {
                    ASSERT_EQ(actual[i] == 0.0f, expected[i] == 0.0f)
                        << "width " << width << " centre " << centre << " point " << i + 1;
                    ASSERT_NEAR(actual[i], expected[i], 5e-4f * peak)
                        << "width " << width << " centre " << centre << " point " << i + 1;
                }
            }
        }
    }
}

TEST_F(QuellaryLine, CentreFallsOnOnePlusTheFieldOffsetOverTheStep) {
    const float step = quellaryFieldStep(sweep);
    // Centre exactly on point 401 of the 1-based grid: 1 + (B0 - Bmin) / step = 401.
    const auto trace = line(400.0f * step, 20.0f);
    const auto peak = std::max_element(trace.begin(), trace.end());
    EXPECT_EQ(peak - trace.begin() + 1, 401);
    EXPECT_NEAR(trace[399], trace[401], 1e-3f * *peak);  // symmetric about it
}

TEST_F(QuellaryLine, AddsTheSameTotalForEveryWidth) {
    std::vector<double> totals;
    for (float width : {10.0f, 30.0f, 200.0f, 400.0f}) {
        const auto trace = line(2500.0f, width, 1.5f);
        totals.push_back(std::accumulate(trace.begin(), trace.end(), 0.0));
    }
    for (double total : totals) {
        EXPECT_NEAR(total, totals.front(), 2e-3 * totals.front());
    }
    // The total is the intensity times the sum of the table's entries.
    const double tableSum = std::accumulate(table->entries.begin(), table->entries.end(), 0.0);
    EXPECT_NEAR(totals.front(), 1.5 * tableSum, 2e-3 * totals.front());
}

TEST_F(QuellaryLine, IsCutAtBothEndsOfTheSweep) {
    const float step = quellaryFieldStep(sweep);
    const auto high = line(5000.0f, 30.0f);  // centre on point 1024
    EXPECT_GT(high[1023], 0.0f);
    EXPECT_NEAR(high[1023], *std::max_element(high.begin(), high.end()), 1e-6f);

    // A line whose left end lies below Bmin starts at point 1 with the entries it would have had.
    const auto low = line(10.0f * step, 30.0f);
    const auto shifted = line(510.0f * step, 30.0f);
    EXPECT_GT(low[0], 0.0f);
    for (int i = 0; i < 40; ++i) {
        EXPECT_NEAR(low[static_cast<std::size_t>(i)], shifted[static_cast<std::size_t>(i + 500)],
                    5e-4f * shifted[510]);
    }

    // A short trace is never written past its end.
    std::vector<float> shortTrace(100, 0.0f);
    addTableLine(*table, shortTrace, sweep, 99.0f * step, 1.0f, 30.0f);
    EXPECT_GT(shortTrace[99], 0.0f);
}

TEST_F(QuellaryLine, DegenerateLinesAddNothing) {
    for (float width : {0.0f, -3.0f, NAN, 1e-6f}) {
        const auto trace = line(2500.0f, width);
        EXPECT_TRUE(std::all_of(trace.begin(), trace.end(), [](float v) { return v == 0.0f; }))
            << width;
    }
    sweep.fieldMax = sweep.fieldMin;  // no step
    const auto none = line(0.0f, 15.0f);
    EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](float v) { return v == 0.0f; }));
}

TEST_F(QuellaryLine, LinesWiderThanTheTableStayInsideIt) {
    // A 60000 gauss line has about one table entry for every three points.
    const auto trace = line(0.0f, 60000.0f);
    EXPECT_TRUE(std::all_of(trace.begin(), trace.end(),
                            [](float v) { return std::isfinite(v) && v >= 0.0f; }));
    EXPECT_GT(trace[0], trace[1023]);
}

}  // namespace
}  // namespace epr::rhombogram
