#include "shell/value_range.hpp"

#include <algorithm>

namespace epr {

OffsetRange offsetAndRange(std::span<const float> values) {
    OffsetRange result;
    if (values.empty()) {
        return result;
    }
    result.offset = static_cast<double>(values[0]);
    // The scan starts from 0 at both ends, which the first value less the offset gives anyway.
    double minimum = 0.0;
    double maximum = 0.0;
    for (const float v : values) {
        minimum = std::min(minimum, static_cast<double>(v) - result.offset);
        maximum = std::max(maximum, static_cast<double>(v) - result.offset);
    }
    result.range = maximum - minimum;
    return result;
}

}  // namespace epr
