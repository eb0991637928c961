#include "rhombogram/quellary_line_table.hpp"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "shell/line_shape.hpp"

namespace epr::rhombogram {

namespace {

// The table entry that the n-th point of a placed line reads.
int tableEntryOf(float start, float rate, int n) {
    return static_cast<int>(start + static_cast<float>(n) * rate + 0.5f);
}

#if defined(__x86_64__)
// Eight points at a time with gathered look-ups, for processors that have them. Multiplications
// and additions stay separate (no fused multiply-add), so every value rounds as one by one.
__attribute__((target("avx2"))) int accumulateEightWide(const QuellaryLineTable& table,
                                                        std::span<float> points, float start,
                                                        float rate, float scale) {
    const int count = static_cast<int>(points.size());
    const __m256 startV = _mm256_set1_ps(start);
    const __m256 rateV = _mm256_set1_ps(rate);
    const __m256 halfV = _mm256_set1_ps(0.5f);
    const __m256 scaleV = _mm256_set1_ps(scale);
    const __m256 eightV = _mm256_set1_ps(8.0f);
    __m256 nV = _mm256_set_ps(7.0f, 6.0f, 5.0f, 4.0f, 3.0f, 2.0f, 1.0f, 0.0f);
    // Entry i is element i - 1.
    const __m256i oneV = _mm256_set1_epi32(1);
    int n = 0;
    for (; n + 8 <= count; n += 8) {
        const __m256 position =
            _mm256_add_ps(_mm256_add_ps(startV, _mm256_mul_ps(nV, rateV)), halfV);
        const __m256i elements = _mm256_sub_epi32(_mm256_cvttps_epi32(position), oneV);
        const __m256 values = _mm256_i32gather_ps(table.entries.data(), elements, 4);
        float* target = points.data() + n;
        _mm256_storeu_ps(target,
                         _mm256_add_ps(_mm256_loadu_ps(target), _mm256_mul_ps(scaleV, values)));
        nV = _mm256_add_ps(nV, eightV);
    }
    return n;
}

bool hasGather() {
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}
#endif

// points[n] += scale * T(entry of point n), several points at a time where the processor
// allows; the wide arithmetic rounds exactly as the one-by-one form.
void accumulateLine(const QuellaryLineTable& table, std::span<float> points, float start,
                    float rate, float scale) {
    const int count = static_cast<int>(points.size());
    int n = 0;
#if defined(__x86_64__)
    if (hasGather()) {
        n = accumulateEightWide(table, points, start, rate, scale);
    }
#endif
#if defined(__SSE2__)
    const __m128 startV = _mm_set1_ps(start);
    const __m128 rateV = _mm_set1_ps(rate);
    const __m128 halfV = _mm_set1_ps(0.5f);
    const __m128 scaleV = _mm_set1_ps(scale);
    const __m128 fourV = _mm_set1_ps(4.0f);
    __m128 nV = _mm_set_ps(static_cast<float>(n + 3), static_cast<float>(n + 2),
                           static_cast<float>(n + 1), static_cast<float>(n));
    alignas(16) std::array<int, 4> entries;
    for (; n + 4 <= count; n += 4) {
        const __m128 position = _mm_add_ps(_mm_add_ps(startV, _mm_mul_ps(nV, rateV)), halfV);
        _mm_store_si128(reinterpret_cast<__m128i*>(entries.data()), _mm_cvttps_epi32(position));
        const __m128 values = _mm_set_ps(table.entry(entries[3]), table.entry(entries[2]),
                                         table.entry(entries[1]), table.entry(entries[0]));
        float* target = points.data() + n;
        _mm_storeu_ps(target, _mm_add_ps(_mm_loadu_ps(target), _mm_mul_ps(scaleV, values)));
        nV = _mm_add_ps(nV, fourV);
    }
#endif
    for (; n < count; ++n) {
        points[static_cast<std::size_t>(n)] += scale * table.entry(tableEntryOf(start, rate, n));
    }
}

}  // namespace

void buildQuellaryLineTable(QuellaryLineTable& table) {
    if (table.isBuilt()) {
        return;
    }
    const float perHalfWidth =
        static_cast<float>(QuellaryLineTable::kHalfSize) / QuellaryLineTable::kSpan;
    float x = -static_cast<float>(QuellaryLineTable::kHalfSize);
    for (std::size_t i = 0; i < QuellaryLineTable::kHalfSize; ++i) {
        const float ratio = x / perHalfWidth;
        const float value = std::exp(kMinusLn2 * (ratio * ratio));
        table.entries[i] = value;
        table.entries[QuellaryLineTable::kSize - 1 - i] = value;
        x += 1.0f;
    }
}

float quellaryFieldStep(const SweepSettings& sweep) {
    return (sweep.fieldMax - sweep.fieldMin) / static_cast<float>(kQuellaryPoints - 1);
}

TableLineGrid tableLineGrid(const SweepSettings& sweep, std::size_t traceSize) {
    TableLineGrid grid;
    grid.fieldMin = sweep.fieldMin;
    grid.step = quellaryFieldStep(sweep);
    grid.pointLimit = static_cast<int>(std::min<std::size_t>(kQuellaryPoints, traceSize));
    grid.usable = grid.step > 0.0f && std::isfinite(grid.step) && std::isfinite(grid.fieldMin);
    return grid;
}

void addTableLine(const QuellaryLineTable& table, std::span<float> trace,
                  const SweepSettings& sweep, float centre, float intensity, float width) {
    addTableLine(table, trace, tableLineGrid(sweep, trace.size()), centre, intensity, width);
}

void addTableLine(const QuellaryLineTable& table, std::span<float> trace, const TableLineGrid& grid,
                  float centre, float intensity, float width) {
    accumulateTableLine(table, trace, placeTableLine(grid, centre, intensity, width));
}

LinePlacement placeTableLine(const TableLineGrid& grid, float centre, float intensity,
                             float width) {
    LinePlacement line;
    if (!grid.usable || !(width > 0.0f) || !std::isfinite(width) || !std::isfinite(centre) ||
        !std::isfinite(intensity)) {
        return line;
    }
    const float step = grid.step;
    const float reach = QuellaryLineTable::kSpan * width;
    // Fractional point index of the line's left end.
    const float left = (centre - reach - grid.fieldMin) / step + 1.0f;
    const float firstAt = left + 1.0f;
    const float lastAt = left - 0.5f + 2.0f * reach / step;
    // Decide the window before truncating so that no out-of-range float becomes an integer.
    if (!(firstAt < static_cast<float>(grid.pointLimit + 1)) || !(lastAt >= 1.0f)) {
        return line;
    }
    const int first = firstAt < 1.0f ? 1 : static_cast<int>(firstAt);
    const int last =
        lastAt >= static_cast<float>(grid.pointLimit) ? grid.pointLimit : static_cast<int>(lastAt);
    if (last < first) {
        return line;
    }
    line.first = first;
    line.rate = step * static_cast<float>(QuellaryLineTable::kHalfSize) / reach;
    line.scale = intensity * line.rate;
    line.start = 1.0f + (static_cast<float>(first) - left) * line.rate;
    // The positions grow from at least 1; for lines wider than the table (rate below 1) the
    // points whose position lies past the last entry add nothing.
    int count = last - first + 1;
    while (count > 0 && tableEntryOf(line.start, line.rate, count - 1) > QuellaryLineTable::kSize) {
        --count;
    }
    line.count = count;
    return line;
}

void accumulateTableLine(const QuellaryLineTable& table, std::span<float> trace,
                         const LinePlacement& line) {
    if (line.count <= 0 || line.first < 1 || static_cast<std::size_t>(line.first) > trace.size()) {
        return;
    }
    const auto offset = static_cast<std::size_t>(line.first - 1);
    const std::size_t count = std::min(static_cast<std::size_t>(line.count), trace.size() - offset);
    accumulateLine(table, trace.subspan(offset, count), line.start, line.rate, line.scale);
}

}  // namespace epr::rhombogram
