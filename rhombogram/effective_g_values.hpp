#pragma once

#include <array>

#include "numerics/hermitian_eigenvalues.hpp"

namespace epr::rhombogram {

// The eigen-routine of the spin Hamiltonians.
using numerics::Eigenvalues;
using numerics::hermitianEigenvalues;
using numerics::HermitianMatrix;
using numerics::kMaxMatrixOrder;

// Bohr magneton in cm-1 per gauss.
inline constexpr float kBohrMagneton = 0.0000466882f;
// |g-real| is raised to this before the resonance field is formed.
inline constexpr float kSmallestGReal = 0.0001f;
// Every entry of the g-value table that is not computed.
inline constexpr double kUnsetGValue = 999.0;
// The axial zero-field splitting D in cm-1; nothing changes it.
inline constexpr float kAxialSplitting = 100.0f;

// S = 9/2 has the most Kramers doublets.
inline constexpr int kMaxDoublets = 5;

// Columns of a g-value row: the field along z, y and x.
inline constexpr int kColumnZ = 0;
inline constexpr int kColumnY = 1;
inline constexpr int kColumnX = 2;

// Effective g-values of the Kramers doublets: rows[k - 1] is doublet k counted from the lowest
// energy, its columns are gz, gy, gx. Rows a spin lacks hold kUnsetGValue.
struct DoubletGValues {
    using Row = std::array<double, 3>;
    static constexpr Row kUnsetRow = {kUnsetGValue, kUnsetGValue, kUnsetGValue};
    std::array<Row, kMaxDoublets> rows = {kUnsetRow, kUnsetRow, kUnsetRow, kUnsetRow, kUnsetRow};
};

// True for 2S = 3, 5, 7 and 9.
bool isSupportedSpin(int twoS);
// (2S + 1) / 2 for a supported spin, 0 otherwise.
int doubletCount(int twoS);

// The spin Hamiltonian in cm-1,
//   D (Sz^2 - S(S+1)/3) + E (Sx^2 - Sy^2) + zeeman (lx Sx + ly Sy + lz Sz),
// in the basis |S, m> ordered m = +S, -S, +(S-1), -(S-1), ..., +1/2, -1/2. `zeeman` is the
// Zeeman unit times g-real; `direction` holds the direction cosines (lx, ly, lz). An unsupported
// spin gives an empty matrix.
HermitianMatrix spinHamiltonian(int twoS, double axial, double rhombic, double zeeman,
                                std::array<double, 3> direction);

// Effective g-values of every doublet by diagonalisation at the resonance field of g-real, for
// the rhombicity E/D and the axial splitting D (cm-1) at the frequency (MHz). g-real is raised
// to kSmallestGReal in place when its magnitude is below it. An unsupported spin, a frequency
// of 0 or input that is not finite leaves every entry at kUnsetGValue.
DoubletGValues computeEffectiveGValues(int twoS, float rhombicity, float& gReal, float frequency,
                                       float axialSplitting = kAxialSplitting);

}  // namespace epr::rhombogram
