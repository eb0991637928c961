#pragma once

#include <array>

namespace epr::numerics {

// Largest order of the matrices: 2S + 1 for the spin Hamiltonian of S = 9/2.
inline constexpr int kMaxMatrixOrder = 10;

// The unit roundoff of double precision found the classical way: halve a until 1 + a == 1.
constexpr double machinePrecision() {
    double a = 1.0;
    for (int i = 0; i < 100; ++i) {
        a *= 0.5;
        if (1.0 + a == 1.0) {
            break;
        }
    }
    return a;
}

// A complex Hermitian matrix held as real and imaginary parts. Only the lower triangle
// (row >= column) is read; the upper triangle is taken to be its conjugate.
struct HermitianMatrix {
    int order = 0;  // 0 ... kMaxMatrixOrder
    std::array<std::array<double, kMaxMatrixOrder>, kMaxMatrixOrder> re{};
    std::array<std::array<double, kMaxMatrixOrder>, kMaxMatrixOrder> im{};
};

using Eigenvalues = std::array<double, kMaxMatrixOrder>;

// All eigenvalues in ascending order in the first `order` elements (the rest are 0):
// Householder reduction to a real symmetric tridiagonal matrix, then implicit QL with shifts.
Eigenvalues hermitianEigenvalues(const HermitianMatrix& matrix);

// Eigenvalues of the real symmetric tridiagonal matrix with diagonal d and sub-diagonal e
// (e[i] couples i and i + 1; e[n - 1] is not read), ascending in d. At most 30 QL iterations
// are spent on one eigenvalue; one that has not converged by then is used as it stands.
void tridiagonalEigenvalues(int order, std::array<double, kMaxMatrixOrder>& d,
                            std::array<double, kMaxMatrixOrder> e);

}  // namespace epr::numerics
