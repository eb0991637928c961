#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "radicals/corvanel_state.hpp"
#include "radicals/multiplet.hpp"

namespace epr::radicals {

// How a component's lines reach the trace.
enum class MultipletPath {
    automatic,   // by the expected costs (radicals/path_cost.hpp: automaticPath)
    lineByLine,  // the reference: every line added on its own
    merged,      // coinciding and nearly coinciding lines merged first; up to kExactCentreLimit
                 // distinct centres the very same lines, in field order
};

struct SpectrumOptions {
    MultipletPath path = MultipletPath::automatic;
    std::size_t exactCentreLimit = kExactCentreLimit;  // see addMergedMultiplet
};

// What component q (1 ... 4) of the record stands for: component 1 with its eight nuclei and
// weight 1; components 2 ... 4 with their two nuclei as nuclei 1 and 2 and their ratio as weight.
struct ComponentParameters {
    float gValue = 0.0f;
    float weight = 0.0f;
    std::array<int, kMaxNuclei> twiceSpin{};
    std::array<float, kMaxNuclei> splitting{};
};
ComponentParameters componentParameters(const CorvanelState& state, int q);

// The derivative spectrum of component q, scaled by its weight, in the simulated trace (zeros
// when the weight is not positive, a spin lies outside 0 ... 9 or the sweep is unusable).
// A component number outside 1 ... 4 touches nothing.
void componentSpectrum(CorvanelState& state, int q, const SpectrumOptions& options = {});

// The sum of the four components normalised to a peak-to-peak of 1 in the simulated trace, its
// amplitude the peak-to-peak of the sum. A flat or non-finite sum leaves zeros with amplitude 0.
void radicalSpectrum(CorvanelState& state, const SpectrumOptions& options = {});

}  // namespace epr::radicals
