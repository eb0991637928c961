#pragma once

// What a spectrometer records of a computed spectrum: the harmonic of its absorption, with or
// without field modulation. Where the line shape is known the harmonic is exact (the
// broadening with the shape's own derivative); an absorption that comes without one takes the
// transform's derivative (modulation.hpp). With modulation, the broadened absorption is
// pseudo-modulated.

#include <span>

#include "lineshape/broadening.hpp"
#include "lineshape/modulation.hpp"

namespace epr::lineshape {

struct Detection {
    int harmonic = 1;
    double modulation = 0.0;  // peak to peak, in the grid's unit; 0: none
};

// A stick spectrum (an area at each point) broadened with `shape` and recorded.
ShapeRefusal recordSticks(std::span<const double> sticks, const SampleGrid& grid,
                          const LineShape& shape, const Detection& detection,
                          std::span<double> result);

// An absorption already broadened by its own kernel, recorded: modulatedHarmonic.
ShapeRefusal recordAbsorption(std::span<const double> absorption, const SampleGrid& grid,
                              const Detection& detection, std::span<double> result);

}  // namespace epr::lineshape
