#pragma once

// The first integral of a first-derivative trace between two limits, with the straight
// baseline through the limits removed: the absorption between them, for drawing and for spin
// counting.

#include <span>

namespace epr::numerics {

// The integral reaches this fraction of the plot scale at its largest excursion.
inline constexpr float kIntegralDisplayFraction = 0.9f;

struct FirstIntegral {
    double area = 0.0;      // sum of the baseline-corrected integral over left + 1 ... right
    float range = 0.0f;     // its maximum minus minimum before normalisation; 0: nothing drawn
    bool tooLarge = false;  // the integral's range exceeds single precision (then range is 0)
};

// Integrates factor * source from point `left` to point `right` (1-based; left is raised to 1
// and right lowered to the last point of the shorter of source and result) into `result`: zero
// at both limits, divided by its range and scaled by 0.9, zero before the left limit and level
// after the right one (the sums in double). Limits not in order, a flat source or a range beyond
// single precision (tooLarge) give an all-zero result with area and range 0.
FirstIntegral firstIntegral(int left, int right, std::span<const float> source, float factor,
                            std::span<float> result);

}  // namespace epr::numerics
