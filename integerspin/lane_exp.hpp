#pragma once

// Eight single-precision exponentials at once, bit for bit those of the C library's expf on this
// machine, so that a loop may compute them in vector registers and still give the sums the scalar
// loop gives. The C library computes expf in double precision: x = (k + r) ln2 / 32 with k whole
// and |r| <= 1/2, 2^(k/32) from a table of 32 values and the exponent field, 2^(r/32) from a
// cubic, each step an IEEE double operation (fused multiply-adds where the processor has them),
// one rounding to single precision at the end. These lanes repeat exactly those operations. An
// argument of magnitude 88 or more (or not a number) takes the library's own special paths, so
// its lanes are given to std::exp one by one.
//
// Only the fused multiply-add form is written here: the library takes it on processors with FMA
// and AVX2, and `laneExpMatchesLibrary` checks that this process's library follows it before any
// kernel relies on it (it agrees on every float of magnitude below 88, all 2.2e9 of them: the
// negative ones are the kernels' arguments, tested).

#include <array>
#include <cstdint>
#include <span>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace epr::integerspin {

namespace lane_exp {

// 32 / ln 2, the shift that rounds a double to a whole number in its low bits, and the cubic's
// coefficients (scaled by powers of 1/32) of 2^(r/32) - 1.
inline constexpr double kScaledInverseLn2 = 0x1.71547652b82fep+5;
inline constexpr double kRoundingShift = 0x1.8p+52;
inline constexpr double kCubic = 0x1.c6af84b912394p-20;
inline constexpr double kQuadratic = 0x1.ebfce50fac4f3p-13;
inline constexpr double kLinear = 0x1.62e42ff0c52d6p-6;

// Bit patterns of the double nearest 2^(i/32), each less i << 47 (so that adding k << 47 for the
// whole k gives 2^(k/32) with the exponent field in place).
inline constexpr std::array<std::uint64_t, 32> kPowersOfTwo = {
    0x3ff0000000000000, 0x3fefd9b0d3158574, 0x3fefb5586cf9890f, 0x3fef9301d0125b51,
    0x3fef72b83c7d517b, 0x3fef54873168b9aa, 0x3fef387a6e756238, 0x3fef1e9df51fdee1,
    0x3fef06fe0a31b715, 0x3feef1a7373aa9cb, 0x3feedea64c123422, 0x3feece086061892d,
    0x3feebfdad5362a27, 0x3feeb42b569d4f82, 0x3feeab07dd485429, 0x3feea47eb03a5585,
    0x3feea09e667f3bcd, 0x3fee9f75e8ec5f74, 0x3feea11473eb0187, 0x3feea589994cce13,
    0x3feeace5422aa0db, 0x3feeb737b0cdc5e5, 0x3feec49182a3f090, 0x3feed503b23e255d,
    0x3feee89f995ad3ad, 0x3feeff76f2fb5e47, 0x3fef199bdd85529c, 0x3fef3720dcef9069,
    0x3fef5818dcfba487, 0x3fef7c97337b9b5f, 0x3fefa4afa2a490da, 0x3fefd0765b6e4540,
};

// Arguments from here on (in magnitude, as bits) leave the table's path in the library.
inline constexpr std::uint32_t kFirstSpecialMagnitude = 0x42b00000u;  // 88.0f

}  // namespace lane_exp

#if defined(__x86_64__)
// exp of four single-precision values widened to double, rounded back to single precision.
__attribute__((target("avx2,fma"))) inline __m128 expOfWidened(__m256d xd) {
    using namespace lane_exp;
    const __m256d inverseLn2 = _mm256_set1_pd(kScaledInverseLn2);
    const __m256d shift = _mm256_set1_pd(kRoundingShift);
    const __m256d shifted = _mm256_fmadd_pd(inverseLn2, xd, shift);
    const __m256i whole = _mm256_castpd_si256(shifted);
    const __m256d k = _mm256_sub_pd(shifted, shift);
    const __m256d r = _mm256_fmsub_pd(inverseLn2, xd, k);
    const __m256i index = _mm256_and_si256(whole, _mm256_set1_epi64x(31));
    const __m256i table =
        _mm256_i64gather_epi64(reinterpret_cast<const long long*>(kPowersOfTwo.data()), index, 8);
    const __m256d scale =
        _mm256_castsi256_pd(_mm256_add_epi64(table, _mm256_slli_epi64(whole, 47)));
    const __m256d upper = _mm256_fmadd_pd(r, _mm256_set1_pd(kCubic), _mm256_set1_pd(kQuadratic));
    const __m256d r2 = _mm256_mul_pd(r, r);
    const __m256d lower = _mm256_fmadd_pd(r, _mm256_set1_pd(kLinear), _mm256_set1_pd(1.0));
    return _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_fmadd_pd(upper, r2, lower), scale));
}

// exp of each of the eight lanes; only for lanes of which none is special (`hasSpecialLane`).
__attribute__((target("avx2,fma"))) inline __m256 expOfLanes(__m256 x) {
    const __m128 low = expOfWidened(_mm256_cvtps_pd(_mm256_castps256_ps128(x)));
    const __m128 high = expOfWidened(_mm256_cvtps_pd(_mm256_extractf128_ps(x, 1)));
    return _mm256_insertf128_ps(_mm256_castps128_ps256(low), high, 1);
}

// Whether a lane must go to std::exp: a magnitude of 88 or more, or not a number.
__attribute__((target("avx2,fma"))) inline bool hasSpecialLane(__m256 x) {
    const __m256i magnitude =
        _mm256_and_si256(_mm256_castps_si256(x), _mm256_set1_epi32(0x7fffffff));
    const __m256i special = _mm256_cmpgt_epi32(
        magnitude, _mm256_set1_epi32(static_cast<int>(lane_exp::kFirstSpecialMagnitude - 1)));
    return _mm256_movemask_epi8(special) != 0;
}
#endif

// Whether the processor has the instructions of the lanes (AVX2 and FMA) and std::exp(float)
// gives their results, checked once per process on arguments that tell the library's two forms
// apart and on a spread of others. Kernels use the lanes only where this is true.
bool laneExpMatchesLibrary();

// y[i] = std::exp(x[i]) bit for bit, in lanes of eight where `laneExpMatchesLibrary`, else one by
// one. For tests and measurements: kernels use the lanes inside their own loops.
void expInLanes(std::span<const float> x, std::span<float> y);

}  // namespace epr::integerspin
