#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

#include "converter/convert_to_1024.hpp"
#include "numerics/resampling.hpp"

namespace epr::converter {
namespace {

// Values in 0 ... 1 with 0 at the first point and 1 at the last, so that the converted trace
// keeps both end points exactly after its renormalisation.
void fillRaw(ConverterState& state, int n) {
    state.rawCount = n;
    for (int i = 0; i < n; ++i) {
        state.rawValues[static_cast<std::size_t>(i)] =
            0.5f + 0.4f * std::sin(0.037f * static_cast<float>(i) * static_cast<float>(i % 7));
    }
    state.rawValues[0] = 0.0f;
    state.rawValues[static_cast<std::size_t>(n - 1)] = 1.0f;
    state.rawRange = 3.5f;
}

struct CountCase {
    int count;
    std::vector<int> steps;  // the resampling targets the conversion goes through
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const CountCase& c, std::ostream* out) {
    *out << c.count << " points";
}

class ConvertCounts : public ::testing::TestWithParam<CountCase> {};

TEST_P(ConvertCounts, ResamplesThroughThePowersOfTwo) {
    const CountCase& c = GetParam();
    auto state = std::make_unique<ConverterState>();
    fillRaw(*state, c.count);

    auto expected = std::make_unique<ConverterState>(*state);
    int count = c.count;
    for (const int target : c.steps) {
        ASSERT_TRUE(numerics::resampleLinear(expected->rawValues, count, target,
                                             expected->resampleScratch));
        count = target;
    }

    ASSERT_EQ(convertTo1024(*state), ConverterRefusal::none);
    for (std::size_t i = 0; i < 1024; ++i) {
        ASSERT_EQ(state->convertedTrace.values[i], expected->rawValues[i]) << i;
    }
    EXPECT_EQ(state->convertedTrace.values[0], 0.0f) << "point 1 comes from input point 1";
    EXPECT_EQ(state->convertedTrace.values[1023], 1.0f) << "point 1024 from input point n";
    EXPECT_EQ(state->amplitudeFactor, 3.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, ConvertCounts,
    ::testing::Values(CountCase{1024, {}}, CountCase{2048, {1024}}, CountCase{3000, {2048, 1024}},
                      CountCase{4096, {2048, 1024}}, CountCase{8192, {4096, 2048, 1024}},
                      CountCase{9999, {8192, 4096, 2048, 1024}}, CountCase{20, {1024}},
                      CountCase{1023, {1024}}),
    [](const auto& test) { return "Points" + std::to_string(test.param.count); });

TEST(ConvertTo1024, RenormalisesAnUntouchedTraceToRangeOne) {
    auto state = std::make_unique<ConverterState>();
    state->rawCount = 1024;
    for (std::size_t i = 0; i < 1024; ++i) {
        state->rawValues[i] = static_cast<float>(i % 100) * 0.5f;
    }
    ASSERT_EQ(convertTo1024(*state), ConverterRefusal::none);
    EXPECT_FLOAT_EQ(state->convertedTrace.values[99], 1.0f);
    EXPECT_FLOAT_EQ(state->convertedTrace.values[150], 50.0f * 0.5f / 49.5f);
}

TEST(ConvertTo1024, RefusesCountsOutsideTwentyToNineThousandNineHundredNinetyNine) {
    for (const int n : {0, 19, 10000}) {
        auto state = std::make_unique<ConverterState>();
        state->rawCount = n;
        state->rawRange = 2.0f;
        state->convertedTrace.values.fill(0.25f);
        state->amplitudeFactor = 7.0f;
        EXPECT_EQ(convertTo1024(*state), ConverterRefusal::countOutOfRange) << n;
        EXPECT_EQ(state->convertedTrace.values[500], 0.25f);
        EXPECT_EQ(state->amplitudeFactor, 7.0f);
    }
}

TEST(ConvertTo1024, AFlatTraceKeepsRangeZeroAndNoNaN) {
    auto state = std::make_unique<ConverterState>();
    state->rawCount = 500;  // all zeros, as a flat file leaves them
    ASSERT_EQ(convertTo1024(*state), ConverterRefusal::none);
    EXPECT_TRUE(std::all_of(state->convertedTrace.values.begin(),
                            state->convertedTrace.values.end(), [](float v) { return v == 0.0f; }));
    EXPECT_EQ(state->amplitudeFactor, 0.0f);
}

}  // namespace
}  // namespace epr::converter
