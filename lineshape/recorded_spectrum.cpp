#include "lineshape/recorded_spectrum.hpp"

#include <cmath>
#include <vector>

namespace epr::lineshape {

ShapeRefusal recordSticks(std::span<const double> sticks, const SampleGrid& grid,
                          const LineShape& shape, const Detection& detection,
                          std::span<double> result) {
    if (!std::isfinite(detection.modulation) || detection.modulation < 0.0) {
        return ShapeRefusal::modulationNotUsable;
    }
    const bool modulated = detection.modulation > 0.0;
    // With modulation the absorption is broadened first and the harmonic taken after.
    const int harmonic = modulated ? 0 : detection.harmonic;
    if (const ShapeRefusal s = checkShape(shape, detection.harmonic); s != ShapeRefusal::none) {
        return s;
    }
    const auto profile = lineProfile(shape, harmonic);
    if (!modulated) {
        return broadenSticks(sticks, grid, *profile, result);
    }
    std::vector<double> absorption(sticks.size());
    if (const ShapeRefusal b = broadenSticks(sticks, grid, *profile, absorption);
        b != ShapeRefusal::none) {
        return b;
    }
    return modulatedHarmonic(absorption, grid, detection.harmonic, detection.modulation, result);
}

ShapeRefusal recordAbsorption(std::span<const double> absorption, const SampleGrid& grid,
                              const Detection& detection, std::span<double> result) {
    return modulatedHarmonic(absorption, grid, detection.harmonic, detection.modulation, result);
}

}  // namespace epr::lineshape
