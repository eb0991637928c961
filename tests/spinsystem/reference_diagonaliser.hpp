#pragma once

// A test-only reference for Spin System's spectra, written apart from the exact engine: the
// spin Hamiltonian built from Kronecker products of spin matrices, diagonalised densely at
// every point of a fine field scan; a resonance is a sign change of E_v - E_u - h nu between
// two scan points, placed by linear interpolation; its intensity the averaged squared moment
// over the microwave field's directions (perpendicular to the static field, or along it),
// times the Jacobian from the same two points and the Boltzmann population difference.

#include <array>
#include <cmath>
#include <complex>
#include <vector>

#include <Eigen/Dense>

#include "lineshape/shape_functions.hpp"

namespace epr::testing {

using Matrix = Eigen::MatrixXcd;

struct ReferenceNucleus {
    double spin = 0.5;
    double nuclearG = 0.0;
    Eigen::Matrix3d a = Eigen::Matrix3d::Zero();  // MHz
    Eigen::Matrix3d p = Eigen::Matrix3d::Zero();  // MHz
};

struct ReferenceSystem {
    double spin = 0.5;
    Eigen::Matrix3d g = Eigen::Matrix3d::Identity() * 2.0023;
    Eigen::Matrix3d d = Eigen::Matrix3d::Zero();
    std::vector<ReferenceNucleus> nuclei;
    bool parallel = false;
    double temperature = 0.0;
};

inline constexpr double kBohr = 1.3996244936;        // MHz per gauss
inline constexpr double kNuclear = 7.6225932291e-4;  // MHz per gauss
inline constexpr double kKelvinPerMHzRef = 4.799243073366221e-5;

inline std::array<Matrix, 3> referenceSpin(double s) {
    const int n = static_cast<int>(std::lround(2.0 * s)) + 1;
    Matrix x = Matrix::Zero(n, n), y = Matrix::Zero(n, n), z = Matrix::Zero(n, n);
    for (int i = 0; i < n; ++i) {
        const double m = s - i;
        z(i, i) = m;
        if (i + 1 < n) {
            // <m|S+|m-1> = sqrt(s(s+1) - m(m-1))
            const double plus = std::sqrt(s * (s + 1.0) - m * (m - 1.0));
            x(i, i + 1) = 0.5 * plus;
            x(i + 1, i) = 0.5 * plus;
            y(i, i + 1) = std::complex<double>(0.0, -0.5 * plus);
            y(i + 1, i) = std::complex<double>(0.0, 0.5 * plus);
        }
    }
    return {x, y, z};
}

inline Matrix kron(const Matrix& a, const Matrix& b) {
    Matrix out(a.rows() * b.rows(), a.cols() * b.cols());
    for (int i = 0; i < a.rows(); ++i) {
        for (int j = 0; j < a.cols(); ++j) {
            out.block(i * b.rows(), j * b.cols(), b.rows(), b.cols()) = a(i, j) * b;
        }
    }
    return out;
}

class ReferenceHamiltonian {
  public:
    explicit ReferenceHamiltonian(const ReferenceSystem& s) : system_(s) {
        std::vector<std::array<Matrix, 3>> spins{referenceSpin(s.spin)};
        for (const auto& n : s.nuclei) {
            spins.push_back(referenceSpin(n.spin));
        }
        // Each spin's operators on the product space.
        for (std::size_t k = 0; k < spins.size(); ++k) {
            std::array<Matrix, 3> full;
            for (int c = 0; c < 3; ++c) {
                Matrix m = Matrix::Identity(1, 1);
                for (std::size_t j = 0; j < spins.size(); ++j) {
                    m = kron(m, j == k ? spins[j][c]
                                       : Matrix(Matrix::Identity(spins[j][0].rows(),
                                                                 spins[j][0].rows())));
                }
                full[static_cast<std::size_t>(c)] = m;
            }
            ops_.push_back(full);
        }
        const int dim = static_cast<int>(ops_[0][0].rows());
        free_ = Matrix::Zero(dim, dim);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                free_ += s.d(i, j) * ops_[0][i] * ops_[0][j];
                for (std::size_t k = 0; k < s.nuclei.size(); ++k) {
                    free_ += s.nuclei[k].a(i, j) * ops_[0][i] * ops_[k + 1][j];
                    free_ += s.nuclei[k].p(i, j) * ops_[k + 1][i] * ops_[k + 1][j];
                }
            }
        }
    }

    Matrix at(const Eigen::Vector3d& n, double field) const {
        Matrix h = free_;
        const Eigen::Vector3d gn = system_.g * n;
        for (int i = 0; i < 3; ++i) {
            h += kBohr * field * gn(i) * ops_[0][i];
            for (std::size_t k = 0; k < system_.nuclei.size(); ++k) {
                h -= kNuclear * system_.nuclei[k].nuclearG * field * n(i) * ops_[k + 1][i];
            }
        }
        return h;
    }

    // (g b).S
    Matrix moment(const Eigen::Vector3d& b) const {
        const Eigen::Vector3d gb = system_.g * b;
        return gb(0) * ops_[0][0] + gb(1) * ops_[0][1] + gb(2) * ops_[0][2];
    }

    // The averaged squared moment of levels u, v (columns of `vectors`).
    double squaredMoment(const Eigen::Vector3d& n, const Matrix& vectors, int u, int v) const {
        const auto element = [&](const Eigen::Vector3d& b) {
            return std::norm((vectors.col(u).adjoint() * moment(b) * vectors.col(v))(0, 0));
        };
        if (system_.parallel) {
            return element(n);
        }
        Eigen::Vector3d x = n.unitOrthogonal();
        Eigen::Vector3d y = n.cross(x);
        return 0.5 * (element(x) + element(y));
    }

    double population(const Eigen::VectorXd& energies, int u, int v) const {
        if (system_.temperature <= 0.0) {
            return 1.0;
        }
        const double beta = kKelvinPerMHzRef / system_.temperature;
        double z = 0.0;
        for (int i = 0; i < energies.size(); ++i) {
            z += std::exp(-beta * (energies(i) - energies(0)));
        }
        return (std::exp(-beta * (energies(u) - energies(0))) -
                std::exp(-beta * (energies(v) - energies(0)))) /
               z;
    }

  private:
    ReferenceSystem system_;
    std::vector<std::array<Matrix, 3>> ops_;
    Matrix free_;
};

struct ReferenceLine {
    double position = 0.0;
    double intensity = 0.0;
};

// The field resonances along n at `frequency` in [low, high], scanned in steps of `step`.
inline std::vector<ReferenceLine> referenceFieldLines(const ReferenceSystem& s,
                                                      const Eigen::Vector3d& n, double frequency,
                                                      double low, double high, double step) {
    const ReferenceHamiltonian h(s);
    std::vector<ReferenceLine> lines;
    Eigen::SelfAdjointEigenSolver<Matrix> before(h.at(n, low));
    for (double b = low + step; b <= high + 1e-9; b += step) {
        Eigen::SelfAdjointEigenSolver<Matrix> after(h.at(n, b));
        const Eigen::VectorXd& e0 = before.eigenvalues();
        const Eigen::VectorXd& e1 = after.eigenvalues();
        for (int u = 0; u < e0.size(); ++u) {
            for (int v = u + 1; v < e0.size(); ++v) {
                const double f0 = e0(v) - e0(u) - frequency;
                const double f1 = e1(v) - e1(u) - frequency;
                if ((f0 < 0.0) == (f1 < 0.0)) {
                    continue;
                }
                const double t = f0 / (f0 - f1);
                const double field = b - step + t * step;
                const double slope = std::abs(f1 - f0) / step;
                // Moments from the nearer scan point.
                const auto& solver = t < 0.5 ? before : after;
                const double m = h.squaredMoment(n, solver.eigenvectors(), u, v);
                const double pop = h.population(solver.eigenvalues(), u, v);
                lines.push_back({field, m * pop / slope});
            }
        }
        before = after;
    }
    return lines;
}

// The frequency resonances along n at `field` in [low, high] MHz.
inline std::vector<ReferenceLine> referenceFrequencyLines(const ReferenceSystem& s,
                                                          const Eigen::Vector3d& n, double field,
                                                          double low, double high) {
    const ReferenceHamiltonian h(s);
    Eigen::SelfAdjointEigenSolver<Matrix> solver(h.at(n, field));
    const Eigen::VectorXd& e = solver.eigenvalues();
    std::vector<ReferenceLine> lines;
    for (int u = 0; u < e.size(); ++u) {
        for (int v = u + 1; v < e.size(); ++v) {
            const double f = e(v) - e(u);
            if (f >= low && f <= high) {
                lines.push_back(
                    {f, h.squaredMoment(n, solver.eigenvectors(), u, v) * h.population(e, u, v)});
            }
        }
    }
    return lines;
}

// The lines as Gaussians of full width `fwhm`, harmonic `harmonic`, on `points` points.
inline std::vector<double> referenceSpectrum(const std::vector<ReferenceLine>& lines, double first,
                                             double last, int points, double fwhm, int harmonic) {
    std::vector<double> out(static_cast<std::size_t>(points), 0.0);
    const double sigma = fwhm / (2.0 * std::sqrt(2.0 * std::log(2.0)));
    const double step = (last - first) / (points - 1);
    for (const auto& line : lines) {
        for (int i = 0; i < points; ++i) {
            out[static_cast<std::size_t>(i)] +=
                line.intensity *
                lineshape::gaussianHarmonic(harmonic, first + i * step - line.position, sigma);
        }
    }
    return out;
}

}  // namespace epr::testing
