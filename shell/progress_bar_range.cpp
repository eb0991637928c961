#include "shell/progress_bar_range.hpp"

#include <algorithm>

namespace epr {

ProgressBarRange progressBarRange(std::int64_t count) {
    const std::int64_t reported = std::max<std::int64_t>(count, 1);
    return {static_cast<int>(std::min<std::int64_t>(reported, kLargestProgressPosition)), reported};
}

int ProgressBarRange::shown(std::int64_t position) const {
    const std::int64_t clamped = std::clamp<std::int64_t>(position, 1, count);
    if (count <= last) {
        return static_cast<int>(clamped);
    }
    // 1 stays 1 and count becomes last, in between in proportion.
    return static_cast<int>(1 + (clamped - 1) * (last - 1) / (count - 1));
}

}  // namespace epr
