#pragma once

// Quellary's exact model: the spin Hamiltonian of S = 3/2 ... 9/2 with isotropic g-real, the
// zero-field splitting D and E = (E/D) D, diagonalised at every field by the exact engine; every
// transition in the field sweep (within and between the Kramers doublets), weighted by its
// moment, the field-swept Jacobian and the Boltzmann population difference at the record's
// temperature, averaged by the engine's converged quadrature.

#include <span>

#include "numerics/exact/spin_system.hpp"
#include "rhombogram/quellary_state.hpp"

namespace epr::rhombogram {

// The spin system of the record's spin and g-real with D (cm-1) and the rhombicity E/D.
exact::SpinSystem quellarySpinSystem(const QuellaryState& state, float rhombicity, float d);

// Adds the absorption powder spectrum into `absorption` (the 1024 points of the sweep, each
// resonance an isotropic Gaussian of half width sqrt(2) x linewidth through Quellary's line
// table). An unsupported spin, a sweep that does not rise or a frequency of 0 add nothing. False
// when the engine stopped at its limit of work: what was added is then partial.
bool addExactAbsorption(const QuellaryState& state, float rhombicity, float d,
                        std::span<float> absorption);

}  // namespace epr::rhombogram
