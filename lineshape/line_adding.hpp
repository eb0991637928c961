#pragma once

// Adding single lines into a trace: the profile's harmonic of a line of a given centre and
// absorption height, at the points within its reach.

#include <span>

#include "lineshape/line_profile.hpp"

namespace epr::lineshape {

struct Line {
    double centre = 0.0;
    double height = 1.0;  // the absorption's peak; a harmonic is the derivative of that line
};

// Adds into the points of `trace` that lie within the profile's reach of the centre. Adds
// nothing for an unusable grid (checkGrid) or a centre or height that is not finite, so a
// finite trace stays finite.
void addLine(std::span<double> trace, const SampleGrid& grid, const LineProfile& profile,
             const Line& line);

}  // namespace epr::lineshape
