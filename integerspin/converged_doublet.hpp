#pragma once

#include <span>

#include "integerspin/doublet_parameters.hpp"

namespace epr::integerspin {

// Adds the absorption of both modes as the cos(theta) rows do, but with the integral over
// cos(theta) taken for each point of the sweep on its own: from the lowest cos(theta) the rows
// reach (those whose resonance lies above twice fieldMax are left out, as there) up to the one
// whose resonance without splitting falls on the point, by a Gauss-Legendre rule in the square
// root of the distance from that end (which makes the square-root onset of the splitting
// distribution smooth). Counters and sums in double precision; the sum is scaled to the
// cosThetaSteps - 1 rows of the grid (1 below 2 steps). Returns false where the rows would: for
// a splitting distribution of no or negative width, an imaginary centre or a negative intensity.
bool accumulateConvergedRows(const DoubletParameters& parameters, std::span<float> parallel,
                             std::span<float> normal);

}  // namespace epr::integerspin
