#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "numerics/resampling.hpp"

namespace epr::numerics {
namespace {

TEST(ResampleLinear, InterpolatesBetweenNeighboursAndKeepsTheEnds) {
    std::vector<float> values = {0.0f, 2.0f, 4.0f, 6.0f, 8.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<float> scratch(9);
    ASSERT_TRUE(resampleLinear(values, 5, 9, scratch));
    for (int i = 0; i < 9; ++i) {
        EXPECT_FLOAT_EQ(values[static_cast<std::size_t>(i)], static_cast<float>(i)) << i;
    }
    ASSERT_TRUE(resampleLinear(values, 9, 4, scratch));
    EXPECT_FLOAT_EQ(values[0], 0.0f);
    EXPECT_FLOAT_EQ(values[1], 8.0f / 3.0f);
    EXPECT_FLOAT_EQ(values[2], 16.0f / 3.0f);
    EXPECT_EQ(values[3], 8.0f);
}

TEST(ResampleLinear, RefusesCountsThatDoNotFit) {
    std::vector<float> values(8, 1.0f);
    std::vector<float> scratch(4);
    EXPECT_FALSE(resampleLinear(values, 1, 4, scratch));
    EXPECT_FALSE(resampleLinear(values, 4, 1, scratch));
    EXPECT_FALSE(resampleLinear(values, 5, 4, scratch)) << "scratch too small";
    EXPECT_FALSE(resampleLinear(values, 4, 9, scratch)) << "output beyond the array";
    EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](float v) { return v == 1.0f; }));
}

}  // namespace
}  // namespace epr::numerics
