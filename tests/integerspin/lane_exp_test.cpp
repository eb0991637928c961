#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "integerspin/lane_exp.hpp"

namespace epr::integerspin {
namespace {

bool processorHasLanes() {
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    return false;
#endif
}

// The arguments whose results differ between the lanes and the library, among those given.
std::vector<float> disagreements(const std::vector<float>& arguments) {
    std::vector<float> results(arguments.size());
    expInLanes(arguments, results);
    std::vector<float> differing;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (std::bit_cast<std::uint32_t>(results[i]) !=
            std::bit_cast<std::uint32_t>(std::exp(arguments[i]))) {
            differing.push_back(arguments[i]);
        }
    }
    return differing;
}

// The floats from -0 to -88 whose bits are `first` plus a multiple of `stride` below 88.0f.
std::vector<float> negativeArguments(std::uint32_t first, std::uint32_t stride) {
    std::vector<float> arguments;
    for (std::uint32_t bits = 0x80000000u | first; bits < 0xc2b00000u; bits += stride) {
        arguments.push_back(std::bit_cast<float>(bits));
    }
    return arguments;
}

TEST(LaneExp, TheTableHoldsTheDoublesNearestThePowersOfTwo) {
    for (std::uint64_t i = 0; i < 32; ++i) {
        const auto nearest = static_cast<double>(std::exp2l(static_cast<long double>(i) / 32));
        EXPECT_EQ(lane_exp::kPowersOfTwo[i] + (i << 47), std::bit_cast<std::uint64_t>(nearest))
            << i;
    }
}

TEST(LaneExp, ProcessorsWithTheInstructionsUseTheLanes) {
    EXPECT_EQ(laneExpMatchesLibrary(), processorHasLanes());
}

// Every 61st float from -88 to 0 (18 million), the one float there on which the library's form
// without fused steps differs, the ends of the table's path and the special arguments (in lanes
// of their own, between ordinary ones, and at the end of a run that is not a multiple of eight).
TEST(LaneExp, AgreesWithTheLibraryBitForBit) {
    EXPECT_EQ(disagreements(negativeArguments(0, 61)), std::vector<float>{});
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> edges = {-0x1.f8cbb2p+5f,
                                -0.0f,
                                0.0f,
                                -std::numeric_limits<float>::denorm_min(),
                                -std::numeric_limits<float>::min(),
                                std::nextafter(-88.0f, 0.0f),
                                -88.0f,
                                -0x1.9d1d9ep6f,
                                -0x1.9fe368p6f,
                                -104.0f,
                                -200.0f,
                                -inf,
                                nan,
                                -1.0f,
                                1.0f,
                                88.7f,
                                100.0f,
                                inf,
                                -0.5f};
    EXPECT_EQ(disagreements(edges), std::vector<float>{});
}

// All 1.1e9 floats from -88 to 0 (some seconds): run by hand with
// --gtest_also_run_disabled_tests when the lanes or the C library change.
TEST(LaneExp, DISABLED_AgreesWithTheLibraryOnEveryArgumentOfTheKernels) {
    for (std::uint32_t first = 0; first < 256; ++first) {
        EXPECT_EQ(disagreements(negativeArguments(first, 256)), std::vector<float>{}) << first;
    }
}

}  // namespace
}  // namespace epr::integerspin
