#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "numerics/first_integral.hpp"

namespace epr::numerics {
namespace {

using Trace = std::array<float, 1024>;

// A first-derivative line: the derivative of a Gaussian centred at point 500.
Trace derivativeLine() {
    Trace y{};
    for (std::size_t i = 0; i < y.size(); ++i) {
        const float x = (static_cast<float>(i) - 499.0f) / 60.0f;
        y[i] = -x * std::exp(-x * x);
    }
    return y;
}

bool allFinite(const Trace& t) {
    return std::all_of(t.begin(), t.end(), [](float v) { return std::isfinite(v); });
}

TEST(FirstIntegral, OverTheWholeTraceReturnsToZeroAtBothEnds) {
    const Trace y = derivativeLine();
    Trace t{};
    const FirstIntegral integral = firstIntegral(1, 1024, y, 2.0f, t);
    EXPECT_EQ(t[0], 0.0f);
    EXPECT_NEAR(t[1023], 0.0f, 1e-5f);
    EXPECT_GT(integral.range, 0.0f);
    EXPECT_GT(integral.area, 0.0) << "the absorption of a derivative line is a positive peak";
    EXPECT_FLOAT_EQ(*std::max_element(t.begin(), t.end()), 0.9f);
}

TEST(FirstIntegral, BetweenTwoHundredAndEightHundred) {
    const Trace y = derivativeLine();
    Trace t;
    t.fill(5.0f);
    const FirstIntegral integral = firstIntegral(200, 800, y, 1.0f, t);
    for (std::size_t i = 0; i < 199; ++i) {
        ASSERT_EQ(t[i], 0.0f) << i;
    }
    for (std::size_t i = 800; i < 1024; ++i) {
        ASSERT_EQ(t[i], t[799]) << i;
    }
    EXPECT_NEAR(t[799], 0.0f, 1e-5f);
    float largest = 0.0f;
    for (const float v : t) {
        largest = std::max(largest, std::fabs(v));
    }
    EXPECT_LE(largest, 0.9f + 1e-6f);
    EXPECT_GT(integral.area, 0.0);

    // The area and the range carry the factor; the drawn trace does not.
    Trace scaled{};
    const FirstIntegral doubled = firstIntegral(200, 800, y, 2.0f, scaled);
    EXPECT_NEAR(doubled.area, 2.0 * integral.area, 1e-4 * integral.area);
    EXPECT_FLOAT_EQ(doubled.range, 2.0f * integral.range);
    EXPECT_NEAR(scaled[500], t[500], 1e-6f);
}

TEST(FirstIntegral, UnusableLimitsAndFlatSourcesGiveAZeroTrace) {
    const Trace y = derivativeLine();
    struct Limits {
        int left;
        int right;
    };
    for (const auto [left, right] : {Limits{600, 600}, Limits{700, 300}, Limits{1025, 2000},
                                     Limits{-5, 0}, Limits{1024, 1030}}) {
        Trace t;
        t.fill(1.0f);
        const FirstIntegral integral = firstIntegral(left, right, y, 1.0f, t);
        EXPECT_EQ(integral.range, 0.0f) << left << " " << right;
        EXPECT_EQ(integral.area, 0.0);
        EXPECT_TRUE(std::all_of(t.begin(), t.end(), [](float v) { return v == 0.0f; }));
    }
    // Limits beyond the trace are brought to its ends.
    Trace clamped{};
    Trace whole{};
    EXPECT_EQ(firstIntegral(-40, 5000, y, 1.0f, clamped).area,
              firstIntegral(1, 1024, y, 1.0f, whole).area);

    Trace flat{};
    flat.fill(0.3f);
    Trace t{};
    EXPECT_EQ(firstIntegral(1, 1024, flat, 1.0f, t).range, 0.0f);
    EXPECT_TRUE(allFinite(t));

    // A factor large enough to overflow gives a zero trace, not infinities.
    EXPECT_EQ(firstIntegral(1, 1024, y, 3.0e38f, t).range, 0.0f);
    EXPECT_TRUE(allFinite(t));
}

TEST(FirstIntegral, AShorterSpectrumEndsAtItsOwnLastPoint) {
    const Trace line = derivativeLine();
    // Points 400 ... 599 of the line, as a spectrum of 200 points.
    std::array<float, 200> source{};
    std::copy_n(line.begin() + 399, 200, source.begin());
    std::array<float, 201> result{};
    result.back() = 7.0f;
    const FirstIntegral whole = firstIntegral(1, 1024, source, 1.0f, std::span(result).first(200));
    EXPECT_GT(whole.area, 0.0);
    EXPECT_EQ(result[0], 0.0f);
    EXPECT_NEAR(result[199], 0.0f, 1e-5f);
    EXPECT_EQ(result.back(), 7.0f) << "nothing is written beyond the result";

    // The same limits inside the full trace give the same integral.
    Trace full{};
    EXPECT_EQ(firstIntegral(400, 599, line, 1.0f, full).area, whole.area);
}

}  // namespace
}  // namespace epr::numerics
