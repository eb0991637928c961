#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "radicals/corvanel_state.hpp"
#include "shell/line_shape.hpp"
#include "shell/spectrum_trace.hpp"

namespace epr::radicals {

// The stick spectrum of one radical: one line of weight lineWeight at
// centre + sum over k of splitting[k] * m[k] for every combination of m[k] = -I ... +I.
struct Multiplet {
    float centre = 0.0f;  // gauss
    std::array<int, kMaxNuclei> twiceSpin{};
    std::array<float, kMaxNuclei> splitting{};
    float lineWeight = 0.0f;
};

// The product of (n + 1) over the nuclei; 0 when a spin lies outside 0 ... 9.
std::int64_t lineCount(std::span<const int, kMaxNuclei> twiceSpin);

// One level of the field: the field of the level above shifted by A * m, in single precision.
// Both paths build their centres with this, so that they see the same centres.
inline float shiftedField(float field, float splitting, float m) {
    return field + splitting * m;
}

// The reference: every line added on its own with the shared line table, nucleus 1 outermost,
// in loop order, endMargin 0.
void addMultipletLineByLine(const LineShapeTable& table, std::span<float> values,
                            const Multiplet& multiplet, float halfWidth,
                            const SweepSettings& sweep);

// Above this many distinct centres the merged path bins centres instead of keeping them exact.
inline constexpr std::size_t kExactCentreLimit = 131072;

// The fast path. Lines with exactly equal centres add identical shapes, so they are merged
// nucleus by nucleus with their counts summed (equivalent nuclei collapse to few centres); these
// lines are added as the reference adds them. Once more than exactCentreLimit distinct centres
// exist, the remaining nuclei are added on bins of 1/256 half width that keep the count, mean
// and spread of their centres and follow the single-precision rounding of the field shifts; each
// bin becomes two lines at its mean plus and minus its spread, read from the table by
// interpolation. Lines that can no longer reach the sweep are dropped on the way. Returns false,
// leaving `values` untouched, when the bins of a level would need more than 2^21 elements (a
// multiplet thousands of half widths wide); the caller then adds the lines one by one.
bool addMergedMultiplet(const LineShapeTable& table, std::span<float> values,
                        const Multiplet& multiplet, float halfWidth, const SweepSettings& sweep,
                        std::size_t exactCentreLimit = kExactCentreLimit);

}  // namespace epr::radicals
