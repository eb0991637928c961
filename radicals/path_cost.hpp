#pragma once

#include <cstddef>

#include "radicals/multiplet.hpp"
#include "radicals/radical_spectrum.hpp"
#include "shell/spectrum_trace.hpp"

namespace epr::radicals {

// What each way of adding a multiplet is expected to cost, in microseconds of one core, from
// the costs measured for its parts (bench/radicals/multiplet_benchmark.cpp).
struct PathCosts {
    double lineByLine = 0.0;
    double merged = 0.0;
};

// The line-by-line path adds every line: a fixed cost and a cost per point it covers. The
// merged path first builds the distinct centres nucleus by nucleus (a cost per shifted centre),
// then adds each distinct centre once, in field order: close centres read the same part of the
// line table one after the other, so a line costs less than in loop order when the centres lie
// closer than a few table elements, and more when they lie far apart. The distinct centres are
// estimated from the nuclei of equal |A|, whose lines coincide: g such nuclei of spin n/2 give
// g n + 1 centres instead of (n + 1)^g. Beyond exactCentreLimit centres the merged path bins
// them, which no line-by-line sum can match.
PathCosts predictedPathCosts(const Multiplet& multiplet, float halfWidth,
                             const SweepSettings& sweep,
                             std::size_t exactCentreLimit = kExactCentreLimit);

// Multiplets of more lines than this always took the merged path, those of fewer the
// line-by-line path; their stored spectra carry the rounding of that path.
inline constexpr double kFormerMergedAbove = 4096;
// The other path is taken only when it is expected to need at most this part of the time and to
// save at least kNoticeableSaving microseconds: the two paths round the same lines differently
// (some 1e-5 of the peak-to-peak, a last stored digit here and there), and a spectrum that
// comes no faster to the eye keeps the digits it always had.
inline constexpr double kClearGain = 0.5;
inline constexpr double kNoticeableSaving = 100.0;

// The path the automatic choice takes: the former one by the line count, unless the other is
// expected to be clearly faster.
MultipletPath automaticPath(const Multiplet& multiplet, float halfWidth, const SweepSettings& sweep,
                            std::size_t exactCentreLimit = kExactCentreLimit);

}  // namespace epr::radicals
