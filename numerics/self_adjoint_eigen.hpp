#pragma once

// Eigenvalues and eigenvectors of Hermitian (complex) and symmetric (real) matrices of any order,
// by Eigen's self-adjoint solver: for the exact diagonalisation of spin Hamiltonians too large
// or too general for the fixed-size routine of hermitian_eigenvalues.hpp.

#include <complex>

#include <Eigen/Core>
#include <Eigen/Eigenvalues>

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

// A Hermitian solver that keeps its work space between matrices of one order: for many
// diagonalisations in a row (a spin Hamiltonian at field after field), none of which allocates
// once the first has sized it. Reads the lower triangle, as the functions above.
class HermitianSolver {
  public:
    explicit HermitianSolver(int order) : solver_(order) {}

    // False when the matrix holds a value that is not finite or the iteration did not converge;
    // values and vectors are then those of the last matrix solved.
    bool solve(const DynamicMatrix<std::complex<double>>& matrix);
    const Eigen::VectorXd& values() const { return solver_.eigenvalues(); }
    const DynamicMatrix<std::complex<double>>& vectors() const { return solver_.eigenvectors(); }

  private:
    Eigen::SelfAdjointEigenSolver<DynamicMatrix<std::complex<double>>> solver_;
};

}  // namespace epr::numerics
