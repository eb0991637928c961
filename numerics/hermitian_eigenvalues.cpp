#include "numerics/hermitian_eigenvalues.hpp"

#include <algorithm>
#include <cmath>
#include <complex>

namespace epr::numerics {

namespace {

using Complex = std::complex<double>;
using ComplexMatrix = std::array<std::array<Complex, kMaxMatrixOrder>, kMaxMatrixOrder>;
using Vector = std::array<double, kMaxMatrixOrder>;

constexpr int kMaxQlIterations = 30;

// Insertion sort: safe whatever the values compare like.
void sortAscending(int n, Vector& d) {
    for (int i = 1; i < n; ++i) {
        const double v = d[static_cast<std::size_t>(i)];
        int j = i - 1;
        while (j >= 0 && d[static_cast<std::size_t>(j)] > v) {
            d[static_cast<std::size_t>(j + 1)] = d[static_cast<std::size_t>(j)];
            --j;
        }
        d[static_cast<std::size_t>(j + 1)] = v;
    }
}

// Reduces the Hermitian matrix a (order n, full storage) by unitary Householder reflections to a
// Hermitian tridiagonal one. A diagonal unitary similarity makes its sub-diagonal real and
// non-negative, so d receives the diagonal and e the moduli of the sub-diagonal.
void tridiagonalise(int n, ComplexMatrix& a, Vector& d, Vector& e) {
    std::array<Complex, kMaxMatrixOrder> v{};
    std::array<Complex, kMaxMatrixOrder> p{};
    for (int k = 0; k + 2 < n; ++k) {
        const auto col = static_cast<std::size_t>(k);
        const auto low = col + 1;
        const auto end = static_cast<std::size_t>(n);
        double sigma = 0.0;
        for (std::size_t i = low; i < end; ++i) {
            sigma += std::norm(a[i][col]);
        }
        if (sigma == 0.0) {
            e[col] = 0.0;
            continue;
        }
        const double xNorm = std::sqrt(sigma);
        const Complex x0 = a[low][col];
        const double x0Abs = std::abs(x0);
        const Complex phase = x0Abs > 0.0 ? x0 / x0Abs : Complex(1.0, 0.0);
        // v = x + phase |x| e1 avoids cancellation in its first element; H = I - tau v v^H maps
        // x onto -phase |x| e1.
        for (std::size_t i = low; i < end; ++i) {
            v[i] = a[i][col];
        }
        v[low] += phase * xNorm;
        const double tau = 1.0 / (xNorm * (xNorm + x0Abs));
        // p = tau A v over the trailing block, then q = p - (tau / 2)(v^H p) v.
        Complex vp = 0.0;
        for (std::size_t i = low; i < end; ++i) {
            Complex sum = 0.0;
            for (std::size_t j = low; j < end; ++j) {
                sum += a[i][j] * v[j];
            }
            p[i] = tau * sum;
            vp += std::conj(v[i]) * p[i];
        }
        const double half = 0.5 * tau * vp.real();
        for (std::size_t i = low; i < end; ++i) {
            p[i] -= half * v[i];
        }
        // A <- A - v q^H - q v^H on the trailing block.
        for (std::size_t i = low; i < end; ++i) {
            for (std::size_t j = low; j < end; ++j) {
                a[i][j] -= v[i] * std::conj(p[j]) + p[i] * std::conj(v[j]);
            }
        }
        e[col] = xNorm;
    }
    if (n >= 2) {
        const auto last = static_cast<std::size_t>(n - 1);
        e[last - 1] = std::abs(a[last][last - 1]);
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        d[i] = a[i][i].real();
    }
}

}  // namespace

void tridiagonalEigenvalues(int order, Vector& d, Vector e) {
    const int n = std::clamp(order, 0, kMaxMatrixOrder);
    if (n == 0) {
        return;
    }
    constexpr double kPrecision = machinePrecision();
    auto at = [](int i) { return static_cast<std::size_t>(i); };
    e[at(n - 1)] = 0.0;
    double shiftSum = 0.0;
    double tolerance = 0.0;
    for (int l = 0; l < n; ++l) {
        // The tolerance grows with the largest |d(l)| + |e(l)| met so far.
        tolerance = std::max(tolerance, kPrecision * (std::fabs(d[at(l)]) + std::fabs(e[at(l)])));
        int m = l;
        while (m < n - 1 && std::fabs(e[at(m)]) > tolerance) {
            ++m;
        }
        if (m != l) {
            for (int iteration = 0; iteration < kMaxQlIterations; ++iteration) {
                // Shift from the leading 2 x 2 block.
                const double g0 = d[at(l)];
                double p = (d[at(l + 1)] - g0) / (2.0 * e[at(l)]);
                double r = std::hypot(p, 1.0);
                d[at(l)] = e[at(l)] / (p + std::copysign(r, p));
                const double h0 = g0 - d[at(l)];
                for (int i = l + 1; i < n; ++i) {
                    d[at(i)] -= h0;
                }
                shiftSum += h0;
                // One QL sweep of plane rotations from m - 1 up to l.
                p = d[at(m)];
                double c = 1.0;
                double s = 0.0;
                for (int i = m - 1; i >= l; --i) {
                    const double g = c * e[at(i)];
                    const double h = c * p;
                    if (p == 0.0 && e[at(i)] == 0.0) {
                        c = 1.0;
                        s = 0.0;
                        e[at(i + 1)] = 0.0;
                    } else if (std::fabs(p) >= std::fabs(e[at(i)])) {
                        c = e[at(i)] / p;
                        r = std::sqrt(c * c + 1.0);
                        e[at(i + 1)] = s * p * r;
                        s = c / r;
                        c = 1.0 / r;
                    } else {
                        c = p / e[at(i)];
                        r = std::sqrt(c * c + 1.0);
                        e[at(i + 1)] = s * e[at(i)] * r;
                        s = 1.0 / r;
                        c = c * s;
                    }
                    p = c * d[at(i)] - s * g;
                    d[at(i + 1)] = h + s * (c * g + s * d[at(i)]);
                }
                e[at(l)] = s * p;
                d[at(l)] = c * p;
                if (!(std::fabs(e[at(l)]) > tolerance)) {
                    break;
                }
            }
        }
        d[at(l)] += shiftSum;
    }
    sortAscending(n, d);
}

Eigenvalues hermitianEigenvalues(const HermitianMatrix& matrix) {
    const int n = std::clamp(matrix.order, 0, kMaxMatrixOrder);
    ComplexMatrix a{};
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        for (std::size_t j = 0; j <= i; ++j) {
            a[i][j] = Complex(matrix.re[i][j], matrix.im[i][j]);
            a[j][i] = std::conj(a[i][j]);
        }
        a[i][i] = Complex(matrix.re[i][i], 0.0);
    }
    Vector d{};
    Vector e{};
    tridiagonalise(n, a, d, e);
    tridiagonalEigenvalues(n, d, e);
    return d;
}

}  // namespace epr::numerics
