#pragma once

#include <bit>
#include <cstdint>

#include "integerspin/doublet_parameters.hpp"
#include "shell/progress.hpp"

namespace epr::integerspin {

// Wavenumbers (cm^-1) per MHz.
inline constexpr float kWavenumbersPerMegahertz = 3.33610005e-5f;
// The Bohr magneton in cm^-1 per gauss.
inline constexpr float kBohrMagneton = 4.66882011e-5f;
static_assert(std::bit_cast<std::uint32_t>(kWavenumbersPerMegahertz) == 0x380BED1Au);
static_assert(std::bit_cast<std::uint32_t>(kBohrMagneton) == 0x3843D313u);

// The microwave quantum h nu in cm^-1.
inline float microwaveQuantum(float frequency) {
    return kWavenumbersPerMegahertz * frequency;
}

// The resonance field along z of a doublet without splitting, in gauss.
inline float zeroSplittingField(float quantum, float gParallel) {
    return (quantum / gParallel) / kBohrMagneton;
}

// Fills `parallel` and `normal` (points 1 ... pointCount) with the first-derivative powder
// spectra of both modes under the record's intensity law, both divided by the parallel-mode
// peak-to-peak, and sets both amplitudes. Reads nothing but the parameters (the record's own traces
// are not read). Parameters without a meaningful spectrum (an unusable sweep, a splitting width of
// 0 or of at least twice the zero-splitting field, a splitting centre beyond twice that field) and
// a flat parallel-mode spectrum leave both traces zero with amplitude 0. The grid's rows are
// reported to `progress` (never asked to stop: a grid of at most 100 000 rows ends within a
// second).
void simulateDoubletDualMode(const DoubletParameters& parameters, SpectrumTrace& parallel,
                             SpectrumTrace& normal, const Progress& progress = {});

}  // namespace epr::integerspin
