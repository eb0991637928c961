#pragma once

// Broadening a whole spectrum with one line shape: the convolution of a stick spectrum (an
// area at each point) or of an absorption (a density at each point) with the profile's
// harmonic, which is the harmonic of the broadened spectrum, exactly.

#include <span>

#include "lineshape/line_profile.hpp"

namespace epr::lineshape {

// The longest trace the spectrum-wide operations take (a million points; the transforms'
// own counts are int).
inline constexpr std::size_t kLongestTrace = std::size_t{1} << 20;

struct Stick {
    double position = 0.0;
    double area = 0.0;
};

// Adds each stick into `binned`, shared between the two points around it so that its area
// and its mean position are kept (a stick outside the grid's points, or not finite, is left
// out). What sharing leaves is a spread of at most a quarter step squared about the stick's
// position: after broadening, a relative error of about (step / width)^2 at the line's
// centre (1 % for a Lorentzian ten points wide) — fine for lines many points wide; addLine is
// exact for narrow ones.
ShapeRefusal binSticks(std::span<const Stick> sticks, const SampleGrid& grid,
                       std::span<double> binned);

// How the convolution is summed: directly, point by point within the profile's reach (cost:
// the non-zero points times the reach in points), or through the Fourier transform of the
// zero-padded trace (cost: a few transforms of the trace plus the reach). `automatic` takes
// the cheaper; both give the same sums to rounding.
enum class BroadeningMethod { automatic, direct, fourier };

// result_i = sum_j sticks_j * profile.value(x_i - x_j) over the points j within reach. The
// spectrum is taken as zero outside its points. `result` may be `sticks` itself.
ShapeRefusal broadenSticks(std::span<const double> sticks, const SampleGrid& grid,
                           const LineProfile& profile, std::span<double> result,
                           BroadeningMethod method = BroadeningMethod::automatic);

// The same for an absorption sampled at the points: each point holds the area step * value.
ShapeRefusal broadenAbsorption(std::span<const double> absorption, const SampleGrid& grid,
                               const LineProfile& profile, std::span<double> result,
                               BroadeningMethod method = BroadeningMethod::automatic);

}  // namespace epr::lineshape
