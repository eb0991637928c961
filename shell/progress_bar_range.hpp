#pragma once

// A progress bar holds 16-bit positions. A computation that reports more positions than that is
// shown on the largest range the bar has, its positions scaled down, so that the bar still runs
// from empty to full.

#include <cstdint>

namespace epr {

inline constexpr int kLargestProgressPosition = 32767;

struct ProgressBarRange {
    int last = 1;            // the bar's range is 1 ... last
    std::int64_t count = 1;  // the computation reports positions 1 ... count

    // The bar position that shows reported position `position`.
    int shown(std::int64_t position) const;
};

// The bar range for a computation that reports positions 1 ... count; a count below 1 (nothing
// to compute) gives the range 1 ... 1.
ProgressBarRange progressBarRange(std::int64_t count);

}  // namespace epr
