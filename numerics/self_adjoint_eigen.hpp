#pragma once

// Eigenvalues and eigenvectors of Hermitian (complex) and symmetric (real) matrices of any order,
// by Eigen's self-adjoint solver: for the exact diagonalisation of spin Hamiltonians too large
// or too general for the fixed-size routine of hermitian_eigenvalues.hpp.

#include <complex>

#include <Eigen/Core>

namespace epr::numerics {

enum class Eigenvectors { skip, compute };

template <class Scalar>
using DynamicMatrix = Eigen::Matrix<Scalar, Eigen::Dynamic, Eigen::Dynamic>;

template <class Scalar>
struct SelfAdjointEigenSystem {
    Eigen::VectorXd values;         // ascending
    DynamicMatrix<Scalar> vectors;  // column k, of unit length, belongs to values(k); empty
                                    // unless asked for
    // False when the matrix is not square or holds a value that is not finite, or the iteration
    // did not converge: values and vectors are then empty.
    bool solved = false;
};

// Only the lower triangle (row >= column) is read; the upper is taken to be its conjugate, and
// the imaginary parts of the diagonal are taken to be 0.
SelfAdjointEigenSystem<std::complex<double>> hermitianEigenSystem(
    const DynamicMatrix<std::complex<double>>& matrix, Eigenvectors wanted = Eigenvectors::compute);
SelfAdjointEigenSystem<double> symmetricEigenSystem(const DynamicMatrix<double>& matrix,
                                                    Eigenvectors wanted = Eigenvectors::compute);

}  // namespace epr::numerics
