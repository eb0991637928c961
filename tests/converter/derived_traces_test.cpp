#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "converter/conversion_commands.hpp"
#include "converter/derived_traces.hpp"

namespace epr::converter {
namespace {

using Trace = std::array<float, kTraceCapacity>;

// A first-derivative line: the derivative of a Gaussian centred at point 500.
Trace derivativeLine() {
    Trace y{};
    for (std::size_t i = 0; i < y.size(); ++i) {
        const float x = (static_cast<float>(i) - 499.0f) / 60.0f;
        y[i] = -x * std::exp(-x * x);
    }
    return y;
}

std::unique_ptr<ConverterState> convertedState() {
    auto state = std::make_unique<ConverterState>();
    state->convertedTrace.values = derivativeLine();
    state->amplitudeFactor = 3.0f;
    return state;
}

bool allFinite(const Trace& t) {
    return std::all_of(t.begin(), t.end(), [](float v) { return std::isfinite(v); });
}

TEST(SecondDerivative, WidthOneIsThePlainDerivativeNormalised) {
    auto state = convertedState();
    ASSERT_EQ(smoothedSecondDerivative(*state), ConverterRefusal::none);
    Trace expected = state->convertedTrace.values;
    differentiateTrace(expected, DerivativeForm::second);
    const float range = normaliseTrace(expected);
    EXPECT_FLOAT_EQ(state->secondDerivativeRange, range);
    EXPECT_EQ(state->secondDerivativeTrace.values, expected);
    EXPECT_EQ(state->lastHalfWidth, 0);
}

TEST(SecondDerivative, SumsTheWindowAndRepeatsTheLastSumsAtTheEnds) {
    auto state = std::make_unique<ConverterState>();
    // y = i^3 / 6e6 (0-based): its central difference is (3 i^2 + 1) / 6e6.
    for (std::size_t i = 0; i < 1024; ++i) {
        const double x = static_cast<double>(i);
        state->convertedTrace.values[i] = static_cast<float>(x * x * x / 6.0e6);
    }
    state->filterWidth = 3;
    ASSERT_EQ(smoothedSecondDerivative(*state), ConverterRefusal::none);
    EXPECT_EQ(state->lastHalfWidth, 2);
    const auto& s = state->secondDerivativeTrace.values;
    EXPECT_EQ(s[0], s[2]);
    EXPECT_EQ(s[1], s[2]);
    EXPECT_NE(s[3], s[2]);
    EXPECT_EQ(s[1023], s[1021]);
    EXPECT_EQ(s[1022], s[1021]);
    EXPECT_NE(s[1020], s[1021]);
    // The window of 5 points around 600: (3 (5 * 600^2 + 2 * (1 + 4)) + 5) / 6e6.
    EXPECT_NEAR(s[600] * state->secondDerivativeRange, 5400035.0 / 6.0e6, 1e-4);
}

TEST(SecondDerivative, AWindowThatDoesNotFitIsRefused) {
    for (const int width : {0, -3, 513, 100000}) {
        auto state = convertedState();
        state->secondDerivativeTrace.values.fill(0.5f);
        state->filterWidth = width;
        EXPECT_EQ(smoothedSecondDerivative(*state), ConverterRefusal::filterDoesNotFit) << width;
        EXPECT_EQ(state->secondDerivativeTrace.values[0], 0.5f);
    }
    auto widest = convertedState();
    widest->filterWidth = 512;
    EXPECT_EQ(smoothedSecondDerivative(*widest), ConverterRefusal::none);
    EXPECT_TRUE(allFinite(widest->secondDerivativeTrace.values));
}

TEST(Straighten, MakesTheLimitsLevelAndASecondPassChangesNothing) {
    auto state = convertedState();
    for (std::size_t i = 0; i < 1024; ++i) {
        state->convertedTrace.values[i] += 0.001f * static_cast<float>(i);
    }
    state->leftLimit = 100;
    state->rightLimit = 900;
    ASSERT_EQ(straightenThroughLimits(*state), ConverterRefusal::none);
    const SpectrumTrace& y = state->convertedTrace;
    EXPECT_NEAR(y.point(900), y.point(100), 1e-6f);
    const Trace once = y.values;
    ASSERT_EQ(straightenThroughLimits(*state), ConverterRefusal::none);
    for (std::size_t i = 0; i < 1024; ++i) {
        ASSERT_NEAR(y.values[i], once[i], 1e-6f) << i;
    }
}

TEST(Straighten, EqualOrOutsideLimitsAreRefused) {
    struct Limits {
        int left;
        int right;
    };
    for (const auto [left, right] :
         {Limits{300, 300}, Limits{0, 500}, Limits{10, 1025}, Limits{-1, 2000}}) {
        auto state = convertedState();
        const Trace before = state->convertedTrace.values;
        state->leftLimit = left;
        state->rightLimit = right;
        EXPECT_EQ(straightenThroughLimits(*state), ConverterRefusal::limitsNotUsable);
        EXPECT_EQ(state->convertedTrace.values, before);
    }
}

TEST(Limits, StayInsideTheTraceAndTheRightOneRightOfTheLeft) {
    ConverterState state;
    setLeftLimit(state, 300);
    setRightLimit(state, 200);
    EXPECT_EQ(state.rightLimit, 301);
    setRightLimit(state, 5000);
    EXPECT_EQ(state.rightLimit, 1024);
    setLeftLimit(state, -20);
    EXPECT_EQ(state.leftLimit, 1);
    setLeftLimit(state, 1024);
    setRightLimit(state, 1024);
    EXPECT_EQ(state.rightLimit, 1024);
}

}  // namespace
}  // namespace epr::converter
