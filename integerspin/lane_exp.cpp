#include "integerspin/lane_exp.hpp"

#include <bit>
#include <cmath>
#include <cstddef>

namespace epr::integerspin {

namespace {

#if defined(__x86_64__)
__attribute__((target("avx2,fma"))) void expOfEachLane(std::span<const float> x,
                                                       std::span<float> y) {
    std::size_t i = 0;
    for (; i + 8 <= x.size(); i += 8) {
        const __m256 lanes = _mm256_loadu_ps(x.data() + i);
        if (hasSpecialLane(lanes)) {
            for (std::size_t k = i; k < i + 8; ++k) {
                y[k] = std::exp(x[k]);
            }
        } else {
            _mm256_storeu_ps(y.data() + i, expOfLanes(lanes));
        }
    }
    for (; i < x.size(); ++i) {
        y[i] = std::exp(x[i]);
    }
}

bool processorHasLanes() {
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

// The library's result for one argument, bit for bit, against the lanes'. The first argument is
// the one float from -88 to 0 on which the library's form without fused multiply-adds gives
// another result (found by trying them all); the others spread over the same range, as bits.
bool lanesAgreeWithLibrary() {
    constexpr int kSpread = 4095;
    constexpr std::uint32_t kNegativeZero = 0x80000000u;
    constexpr std::uint32_t kLastOrdinary = 0x80000000u | (lane_exp::kFirstSpecialMagnitude - 1);
    float arguments[kSpread + 1];
    arguments[0] = -0x1.f8cbb2p+5f;
    for (int i = 1; i <= kSpread; ++i) {
        const auto offset = static_cast<std::uint64_t>(kLastOrdinary - kNegativeZero) *
                            static_cast<std::uint64_t>(i) / kSpread;
        arguments[i] = std::bit_cast<float>(kNegativeZero + static_cast<std::uint32_t>(offset));
    }
    float lanes[kSpread + 1];
    expOfEachLane(arguments, lanes);
    for (int i = 0; i <= kSpread; ++i) {
        if (std::bit_cast<std::uint32_t>(lanes[i]) !=
            std::bit_cast<std::uint32_t>(std::exp(arguments[i]))) {
            return false;
        }
    }
    return true;
}
#endif

}  // namespace

bool laneExpMatchesLibrary() {
#if defined(__x86_64__)
    static const bool matches = processorHasLanes() && lanesAgreeWithLibrary();
    return matches;
#else
    return false;
#endif
}

void expInLanes(std::span<const float> x, std::span<float> y) {
#if defined(__x86_64__)
    if (laneExpMatchesLibrary()) {
        expOfEachLane(x, y);
        return;
    }
#endif
    for (std::size_t i = 0; i < x.size(); ++i) {
        y[i] = std::exp(x[i]);
    }
}

}  // namespace epr::integerspin
