#pragma once

// The offset and the range of a spectrum's values, in double: values near the single-precision
// limit of opposite signs lie further apart than a float holds, so the readers that remove the
// first value's offset and normalise compute both here and refuse what still does not fit.

#include <span>

namespace epr {

struct OffsetRange {
    double offset = 0.0;  // the first value (0 for no values)
    double range = 0.0;   // maximum less minimum of the values less the offset, 0 included
};

OffsetRange offsetAndRange(std::span<const float> values);

}  // namespace epr
