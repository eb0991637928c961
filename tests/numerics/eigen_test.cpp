#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

#include "numerics/hermitian_eigenvalues.hpp"
#include "numerics/self_adjoint_eigen.hpp"

namespace epr::numerics {
namespace {

using Complex = std::complex<double>;

// A general complex Hermitian matrix of order n, lower triangle only, from smooth functions of
// the indices.
HermitianMatrix generalMatrix(int n) {
    HermitianMatrix m;
    m.order = n;
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        for (std::size_t j = 0; j <= i; ++j) {
            m.re[i][j] = std::sin(1.3 * static_cast<double>(i * 7 + j) + 0.2);
            m.im[i][j] = i == j ? 0.0 : std::cos(0.9 * static_cast<double>(i + 3 * j));
        }
    }
    return m;
}

// The same matrix in full, for Eigen.
DynamicMatrix<Complex> full(const HermitianMatrix& m) {
    DynamicMatrix<Complex> a(m.order, m.order);
    for (int i = 0; i < m.order; ++i) {
        for (int j = 0; j <= i; ++j) {
            const Complex v(m.re[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)],
                            m.im[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
            a(i, j) = v;
            a(j, i) = std::conj(v);
        }
    }
    return a;
}

TEST(HermitianEigenvalues, GeneralComplexMatrixKeepsTraceAndSquaredNorm) {
    const HermitianMatrix m = generalMatrix(7);
    double trace = 0.0;
    double squaredNorm = 0.0;
    for (std::size_t i = 0; i < 7; ++i) {
        for (std::size_t j = 0; j <= i; ++j) {
            const double entry = m.re[i][j] * m.re[i][j] + m.im[i][j] * m.im[i][j];
            squaredNorm += i == j ? entry : 2.0 * entry;
        }
        trace += m.re[i][i];
    }
    const Eigenvalues e = hermitianEigenvalues(m);
    double sum = 0.0;
    double sumOfSquares = 0.0;
    for (std::size_t i = 0; i < 7; ++i) {
        sum += e[i];
        sumOfSquares += e[i] * e[i];
        if (i > 0) {
            EXPECT_LE(e[i - 1], e[i]);
        }
    }
    EXPECT_NEAR(sum, trace, 1e-12);
    EXPECT_NEAR(sumOfSquares, squaredNorm, 1e-11);
}

TEST(TridiagonalEigenvalues, MatchTheClosedFormOfTheSecondDifferenceMatrix) {
    // diag 2, off-diagonal -1: eigenvalues 2 - 2 cos(k pi / (n + 1)).
    constexpr int n = 10;
    std::array<double, kMaxMatrixOrder> d{};
    std::array<double, kMaxMatrixOrder> e{};
    d.fill(2.0);
    e.fill(-1.0);
    tridiagonalEigenvalues(n, d, e);
    for (int k = 1; k <= n; ++k) {
        EXPECT_NEAR(d[static_cast<std::size_t>(k - 1)],
                    2.0 - 2.0 * std::cos(k * std::numbers::pi / (n + 1)), 1e-13);
    }
}

// Every eigenpair satisfies A v = lambda v, and the vectors are orthonormal.
template <class Scalar>
void expectEigenpairs(const DynamicMatrix<Scalar>& a, const SelfAdjointEigenSystem<Scalar>& s) {
    ASSERT_TRUE(s.solved);
    ASSERT_EQ(s.vectors.cols(), a.cols());
    for (Eigen::Index k = 0; k < a.cols(); ++k) {
        EXPECT_LT((a * s.vectors.col(k) - s.values(k) * s.vectors.col(k)).norm(), 1e-12) << k;
    }
    const DynamicMatrix<Scalar> identity = DynamicMatrix<Scalar>::Identity(a.rows(), a.cols());
    EXPECT_LT((s.vectors.adjoint() * s.vectors - identity).norm(), 1e-12);
}

TEST(SelfAdjointEigen, AnalyticRealAndComplexCasesInAscendingOrder) {
    // [[2, 1], [1, 2]]: 1 along (1, -1), 3 along (1, 1).
    DynamicMatrix<double> real(2, 2);
    real << 2.0, 1.0, 1.0, 2.0;
    const auto r = symmetricEigenSystem(real);
    ASSERT_TRUE(r.solved);
    EXPECT_NEAR(r.values(0), 1.0, 1e-14);
    EXPECT_NEAR(r.values(1), 3.0, 1e-14);
    EXPECT_NEAR(std::abs(r.vectors(0, 0) + r.vectors(1, 0)), 0.0, 1e-14);
    expectEigenpairs(real, r);

    // S_y of spin 1 is purely imaginary; its eigenvalues are -1, 0, 1.
    const double c = 1.0 / std::numbers::sqrt2;
    DynamicMatrix<Complex> sy(3, 3);
    sy << 0.0, Complex(0.0, -c), 0.0, Complex(0.0, c), 0.0, Complex(0.0, -c), 0.0, Complex(0.0, c),
        0.0;
    const auto s = hermitianEigenSystem(sy);
    ASSERT_TRUE(s.solved);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(s.values(k), k - 1.0, 1e-14);
    }
    expectEigenpairs(sy, s);
}

TEST(SelfAdjointEigen, AgreesWithTheHouseholderQlRoutineAndReadsTheLowerTriangleOnly) {
    const HermitianMatrix m = generalMatrix(kMaxMatrixOrder);
    const Eigenvalues expected = hermitianEigenvalues(m);
    DynamicMatrix<Complex> a = full(m);
    const auto withVectors = hermitianEigenSystem(a);
    expectEigenpairs(a, withVectors);
    for (int k = 0; k < kMaxMatrixOrder; ++k) {
        EXPECT_NEAR(withVectors.values(k), expected[static_cast<std::size_t>(k)], 1e-12) << k;
    }
    // Whatever the upper triangle and the diagonal's imaginary parts hold, nor whether the
    // vectors are asked for, changes the values.
    a.triangularView<Eigen::StrictlyUpper>().setConstant(Complex(5.0, -3.0));
    a.diagonal().imag().setConstant(2.0);
    const auto valuesOnly = hermitianEigenSystem(a, Eigenvectors::skip);
    ASSERT_TRUE(valuesOnly.solved);
    EXPECT_EQ(valuesOnly.vectors.size(), 0);
    EXPECT_LT((valuesOnly.values - withVectors.values).norm(), 1e-12);
}

TEST(SelfAdjointEigen, RefusesWhatIsNotASquareFiniteMatrix) {
    EXPECT_FALSE(symmetricEigenSystem(DynamicMatrix<double>(2, 3)).solved);
    DynamicMatrix<double> a = DynamicMatrix<double>::Identity(3, 3);
    a(2, 1) = std::nan("");
    const auto refused = symmetricEigenSystem(a);
    EXPECT_FALSE(refused.solved);
    EXPECT_EQ(refused.values.size(), 0);
    // A value that is not finite above the diagonal is not read.
    a(2, 1) = 0.0;
    a(1, 2) = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(symmetricEigenSystem(a).solved);
    const auto empty = hermitianEigenSystem(DynamicMatrix<Complex>(0, 0));
    EXPECT_TRUE(empty.solved);
    EXPECT_EQ(empty.values.size(), 0);

    // The reusable solver refuses the same and then solves the next matrix as any other.
    HermitianSolver solver(2);
    DynamicMatrix<Complex> h(2, 2);
    h << 1.0, Complex(0.0, -1.0), Complex(0.0, 1.0), 1.0;
    h(1, 0) = Complex(std::nan(""), 1.0);
    EXPECT_FALSE(solver.solve(h));
    h(1, 0) = Complex(0.0, 1.0);
    ASSERT_TRUE(solver.solve(h));
    EXPECT_NEAR(solver.values()(0), 0.0, 1e-14);
    EXPECT_NEAR(solver.values()(1), 2.0, 1e-14);
}

}  // namespace
}  // namespace epr::numerics
