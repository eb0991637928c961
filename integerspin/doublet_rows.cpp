#include "integerspin/doublet_rows.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "integerspin/lane_exp.hpp"

// This library is compiled without contracting a product and a sum into one fused operation: the
// lanes must round every step as the one-by-one loop does.

namespace epr::integerspin {

namespace {

// exp(-x) is +0 in single precision for x above 103.98; the span keeps every point up to 120.
constexpr double kNegligibleExponent = 120.0;
constexpr double kMarginPoints = 2.0;
// Beyond these ratios single-precision rounding could carry a point across the estimate.
constexpr double kSmallestRelativeStep = 1.0e-4;
constexpr double kLargestTermRatio = 1.0e10;

template <IntensityLaw law>
void addPointsOneByOne(const RowTerms& row, float fieldMin, float step, int first, int end,
                       std::span<float> parallel, std::span<float> normal) {
    const float bc = row.resonance;
    for (int j = first; j < end; ++j) {
        const float b = fieldMin + static_cast<float>(j) * step;
        const float d = bc - b;
        // d (2 - d / Bc) = (Bc^2 - B^2) / Bc; rounding can take the last point a hair above Bc.
        const float g = std::max(d * (2.0f - d / bc), 0.0f);
        const float root = std::sqrt(g);
        const float x = root - row.centre;
        const float weight = law == IntensityLaw::own ? g : root;
        const float h = std::exp(-(x * x) / row.width) * weight * row.factor;
        const auto i = static_cast<std::size_t>(j);
        parallel[i] += h;
        normal[i] += row.tan2 * h * 0.5f;
    }
}

#if defined(__x86_64__)
// The same operations on eight points at a time, each rounded as above (std::max(g, 0) is
// _mm256_max_ps(0, g): 0 only where g < 0). The last points of the span go one by one.
template <IntensityLaw law>
__attribute__((target("avx2,fma"))) void addPointsInLanes(const RowTerms& row, float fieldMin,
                                                          float step, int first, int end,
                                                          std::span<float> parallel,
                                                          std::span<float> normal) {
    const __m256 bc = _mm256_set1_ps(row.resonance);
    const __m256 centre = _mm256_set1_ps(row.centre);
    const __m256 width = _mm256_set1_ps(row.width);
    const __m256 factor = _mm256_set1_ps(row.factor);
    const __m256 tan2 = _mm256_set1_ps(row.tan2);
    const __m256 start = _mm256_set1_ps(fieldMin);
    const __m256 stride = _mm256_set1_ps(step);
    const __m256 two = _mm256_set1_ps(2.0f);
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 zero = _mm256_setzero_ps();
    const __m256 sign = _mm256_set1_ps(-0.0f);
    const __m256i laneOffsets = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    int j = first;
    for (; j + 8 <= end; j += 8) {
        const __m256 index =
            _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(j), laneOffsets));
        const __m256 b = _mm256_add_ps(start, _mm256_mul_ps(index, stride));
        const __m256 d = _mm256_sub_ps(bc, b);
        const __m256 g =
            _mm256_max_ps(zero, _mm256_mul_ps(d, _mm256_sub_ps(two, _mm256_div_ps(d, bc))));
        const __m256 root = _mm256_sqrt_ps(g);
        const __m256 x = _mm256_sub_ps(root, centre);
        const __m256 exponent = _mm256_div_ps(_mm256_xor_ps(_mm256_mul_ps(x, x), sign), width);
        __m256 gaussian;
        if (hasSpecialLane(exponent)) {
            alignas(32) float lanes[8];
            _mm256_store_ps(lanes, exponent);
            for (float& lane : lanes) {
                lane = std::exp(lane);
            }
            gaussian = _mm256_load_ps(lanes);
        } else {
            gaussian = expOfLanes(exponent);
        }
        const __m256 weight = law == IntensityLaw::own ? g : root;
        const __m256 h = _mm256_mul_ps(_mm256_mul_ps(gaussian, weight), factor);
        float* const p = parallel.data() + j;
        float* const n = normal.data() + j;
        _mm256_storeu_ps(p, _mm256_add_ps(_mm256_loadu_ps(p), h));
        _mm256_storeu_ps(
            n, _mm256_add_ps(_mm256_loadu_ps(n), _mm256_mul_ps(_mm256_mul_ps(tan2, h), half)));
    }
    addPointsOneByOne<law>(row, fieldMin, step, j, end, parallel, normal);
}
#endif

template <IntensityLaw law>
void addPoints(const RowTerms& row, float fieldMin, float step, PointSpan span,
               std::span<float> parallel, std::span<float> normal) {
#if defined(__x86_64__)
    if (laneExpMatchesLibrary()) {
        addPointsInLanes<law>(row, fieldMin, step, span.first, span.end, parallel, normal);
        return;
    }
#endif
    addPointsOneByOne<law>(row, fieldMin, step, span.first, span.end, parallel, normal);
}

}  // namespace

PointSpan gaussianSpan(const RowTerms& row, float fieldMin, float step, int count) {
    const PointSpan whole{0, count};
    const double bc = row.resonance;
    const double centre = row.centre;
    const double width = row.width;
    if (!(fieldMin >= 0.0f) || !std::isfinite(bc) || !(width > 0.0) ||
        !(step >= kSmallestRelativeStep * std::max<double>(fieldMin, bc)) ||
        !(centre * centre < kLargestTermRatio * width) || !(bc < kLargestTermRatio * width)) {
        return whole;
    }
    // The factor is above exp(-120) where sqrt(G) lies within `reach` of S, and G falls from Bc
    // at B = 0 to 0 at B = Bc: B = sqrt(Bc (Bc - G)).
    const double reach = std::sqrt(kNegligibleExponent * width);
    const double lowestRoot = std::max(centre - reach, 0.0);
    const double highestRoot = centre + reach;
    const auto fieldWhere = [bc](double g) { return std::sqrt(std::max(bc * (bc - g), 0.0)); };
    const double lowField = fieldWhere(highestRoot * highestRoot);
    const double highField = fieldWhere(lowestRoot * lowestRoot);
    const double first = std::floor((lowField - fieldMin) / step) - kMarginPoints;
    const double end = std::ceil((highField - fieldMin) / step) + kMarginPoints + 1.0;
    if (!std::isfinite(first) || !std::isfinite(end)) {
        return whole;
    }
    const auto within = [count](double point) {
        return static_cast<int>(std::clamp(point, 0.0, static_cast<double>(count)));
    };
    return {within(first), within(end)};
}

void addRowAbsorption(const RowTerms& row, float fieldMin, float step, PointSpan span,
                      std::span<float> parallel, std::span<float> normal) {
    if (row.law == IntensityLaw::own) {
        addPoints<IntensityLaw::own>(row, fieldMin, step, span, parallel, normal);
    } else {
        addPoints<IntensityLaw::textbook>(row, fieldMin, step, span, parallel, normal);
    }
}

}  // namespace epr::integerspin
