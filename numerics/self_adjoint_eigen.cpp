#include "numerics/self_adjoint_eigen.hpp"

#include <cmath>

#include <Eigen/Eigenvalues>

namespace epr::numerics {

namespace {

bool isFinite(double v) {
    return std::isfinite(v);
}

bool isFinite(const std::complex<double>& v) {
    return std::isfinite(v.real()) && std::isfinite(v.imag());
}

template <class Scalar>
SelfAdjointEigenSystem<Scalar> solve(const DynamicMatrix<Scalar>& matrix, Eigenvectors wanted) {
    SelfAdjointEigenSystem<Scalar> system;
    if (matrix.rows() != matrix.cols()) {
        return system;
    }
    // The solver reads the lower triangle only; so does the check, and the diagonal's imaginary
    // parts are dropped as the solver drops them.
    DynamicMatrix<Scalar> lower = matrix.template triangularView<Eigen::Lower>();
    for (Eigen::Index column = 0; column < lower.cols(); ++column) {
        for (Eigen::Index row = column; row < lower.rows(); ++row) {
            if (!isFinite(lower(row, column))) {
                return system;
            }
        }
        lower(column, column) = Scalar(std::real(lower(column, column)));
    }
    if (lower.rows() == 0) {
        system.solved = true;
        return system;
    }
    const Eigen::SelfAdjointEigenSolver<DynamicMatrix<Scalar>> solver(
        lower,
        wanted == Eigenvectors::compute ? Eigen::ComputeEigenvectors : Eigen::EigenvaluesOnly);
    if (solver.info() != Eigen::Success) {
        return system;
    }
    system.values = solver.eigenvalues();
    if (wanted == Eigenvectors::compute) {
        system.vectors = solver.eigenvectors();
    }
    system.solved = true;
    return system;
}

}  // namespace

SelfAdjointEigenSystem<std::complex<double>> hermitianEigenSystem(
    const DynamicMatrix<std::complex<double>>& matrix, Eigenvectors wanted) {
    return solve(matrix, wanted);
}

SelfAdjointEigenSystem<double> symmetricEigenSystem(const DynamicMatrix<double>& matrix,
                                                    Eigenvectors wanted) {
    return solve(matrix, wanted);
}

bool HermitianSolver::solve(const DynamicMatrix<std::complex<double>>& matrix) {
    for (Eigen::Index column = 0; column < matrix.cols(); ++column) {
        for (Eigen::Index row = column; row < matrix.rows(); ++row) {
            if (!isFinite(matrix(row, column))) {
                return false;
            }
        }
    }
    solver_.compute(matrix, Eigen::ComputeEigenvectors);
    return solver_.info() == Eigen::Success;
}

}  // namespace epr::numerics
