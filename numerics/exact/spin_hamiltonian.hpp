#pragma once

// The spin Hamiltonian of a system in the product basis |m_S, m_I1, m_I2, ...> (each spin's
// projections from +S down to -S):
//   H(B) = S.D.S + sum_k (S.A_k.I_k + I_k.P_k.I_k) + B (mu_B n.g.S - mu_N sum_k g_n,k n.I_k)
// split into the part that does not depend on the field and the Zeeman operators per gauss, so
// that H at any field and direction is a sum of precomputed matrices.

#include <array>

#include <Eigen/Core>

#include "numerics/exact/spin_system.hpp"

namespace epr::exact {

using ComplexMatrix = Eigen::MatrixXcd;

// The three Cartesian components of a spin's operators on its own (2s + 1)-dimensional space.
std::array<ComplexMatrix, 3> spinMatrices(double spin);

struct SpinHamiltonian {
    int dimension = 0;
    ComplexMatrix fieldFree;                // MHz
    std::array<ComplexMatrix, 3> zeeman;    // MHz per gauss, along molecular x, y, z
    std::array<ComplexMatrix, 3> moment;    // (g.S)_k: the electron's magnetic moment / mu_B
    double bohr = kPhysicalMagnetons.bohr;  // MHz per gauss

    // The Zeeman operator per gauss for a field along the unit vector n.
    ComplexMatrix zeemanAlong(const Direction& n) const;
    // The operator a microwave field along the unit vector b couples with: (g b).S.
    ComplexMatrix momentAlong(const Direction& b) const;
};

SpinHamiltonian buildHamiltonian(const SpinSystem& system,
                                 const Magnetons& magnetons = kPhysicalMagnetons);

}  // namespace epr::exact
