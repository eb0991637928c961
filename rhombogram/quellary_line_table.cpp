#include "rhombogram/quellary_line_table.hpp"

#include <algorithm>
#include <cmath>

#include "shell/line_shape.hpp"

namespace epr::rhombogram {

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

void addTableLine(const QuellaryLineTable& table, std::span<float> trace,
                  const SweepSettings& sweep, float centre, float intensity, float width) {
    const float step = quellaryFieldStep(sweep);
    if (!(width > 0.0f) || !(step > 0.0f) || !std::isfinite(width) || !std::isfinite(step) ||
        !std::isfinite(centre) || !std::isfinite(intensity)) {
        return;
    }
    const int pointLimit = std::min(kQuellaryPoints, static_cast<int>(trace.size()));
    const float reach = QuellaryLineTable::kSpan * width;
    // Fractional point index of the line's left end.
    const float left = (centre - reach - sweep.fieldMin) / step + 1.0f;
    const float firstAt = left + 1.0f;
    const float lastAt = left - 0.5f + 2.0f * reach / step;
    // Decide the window before truncating so that no out-of-range float becomes an integer.
    if (!(firstAt < static_cast<float>(pointLimit + 1)) || !(lastAt >= 1.0f)) {
        return;
    }
    const int first = firstAt < 1.0f ? 1 : static_cast<int>(firstAt);
    const int last =
        lastAt >= static_cast<float>(pointLimit) ? pointLimit : static_cast<int>(lastAt);
    if (last < first) {
        return;
    }
    const float rate = step * static_cast<float>(QuellaryLineTable::kHalfSize) / reach;
    const float scale = intensity * rate;
    float position = 1.0f + (static_cast<float>(first) - left) * rate;
    for (int i = first; i <= last; ++i) {
        // A position past either end of the table (lines wider than the table) adds nothing.
        const float rounded = position + 0.5f;
        if (rounded >= 1.0f && rounded < static_cast<float>(QuellaryLineTable::kSize + 1)) {
            trace[static_cast<std::size_t>(i - 1)] +=
                scale * table.entry(static_cast<int>(rounded));
        }
        position += rate;
    }
}

}  // namespace epr::rhombogram
