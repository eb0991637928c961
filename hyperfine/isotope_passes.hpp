#pragma once

#include <array>
#include <span>

#include "hyperfine/brannock_parameters.hpp"

namespace epr::hyperfine {

// Natural abundance of the isotope the user gives the A-values for: 65Cu, 95Mo + 97Mo, 183W.
inline constexpr float kCopper65Abundance = 0.3083f;
inline constexpr float kMolybdenumMagneticAbundance = 0.2547f;
inline constexpr float kTungsten183Abundance = 0.1431f;
// A(63Cu) / A(65Cu).
inline constexpr float kCopper63Ratio = 0.93349f;

// The metal nucleus of one pass: its weight, its A-values (gauss) and its spin.
struct IsotopePass {
    float weight = 1.0f;
    float metalAX = 0.0f;
    float metalAY = 0.0f;
    float metalAZ = 0.0f;
    float metalSpin = 0.0f;
    // g_n of the pass's nucleus, for the exact model: the isotope's own in the natural mixture
    // (65Cu and 63Cu, 95Mo, 183W), else the component's metalNuclearG.
    double nuclearG = 0.0;
};

struct IsotopePasses {
    std::array<IsotopePass, 2> passes{};
    int count = 1;

    std::span<const IsotopePass> all() const {
        return std::span<const IsotopePass>(passes).first(static_cast<std::size_t>(count));
    }
};

// The smallest z metal splitting a pass works with; smaller and negative values are raised to it.
inline constexpr float kMinimumMetalAZ = 0.001f;

// One pass with the user's nucleus, or with the natural-abundance option two: the magnetic
// isotope the user describes and the rest of the element (63Cu with scaled A-values, or the
// spin-free isotopes of Mo and W). The option does nothing for I = 0; for spins that are none of
// Cu (3/2), Mo (5/2) or W (1/2) the second pass has weight 0. metalAZ is already raised to
// kMinimumMetalAZ in each pass. The nuclear g-values come from the nuclear data table.
IsotopePasses isotopePasses(const ComponentParameters& component);

}  // namespace epr::hyperfine
