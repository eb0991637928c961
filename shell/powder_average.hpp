#pragma once

namespace epr {

// How a powder kernel averages over orientations: on the program's own cos(theta) x phi grid,
// exactly as it always has, or by a quadrature that converges to the true orientation average
// whatever the grid settings (these then only set the scale of the unnormalised sum).
enum class PowderAverage {
    original,
    converged,
};

}  // namespace epr
