// The resonance finder against a reference written apart from it: the Hamiltonian diagonalised
// directly on a dense field grid (every gauss), each sign change of E_j - E_i - h nu bisected on
// direct diagonalisations, its moment and slope from the eigenvectors there. Field within 0.05 G,
// intensity within 0.2 % of the orientation's strongest line (the engine interpolates moments
// across short stretches of field, so a weak line's own error may be larger), and every
// resonance of the reference found (loops and half-field lines included), for the systems the
// exact models meet.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include <Eigen/Eigenvalues>

#include "numerics/exact/resonances.hpp"
#include "numerics/exact/spin_hamiltonian.hpp"

namespace epr::exact {
namespace {

struct ReferenceLine {
    int lower = 0;
    int upper = 0;
    double field = 0.0;
    double intensity = 0.0;  // normal-mode moment times 1 / |d(E_j - E_i)/dB|
};

class DirectReference {
  public:
    DirectReference(const SpinHamiltonian& h, const Direction& n) : h_(h), n_(n) {
        zeeman_ = n.x() * h.zeeman[0] + n.y() * h.zeeman[1] + n.z() * h.zeeman[2];
    }

    std::vector<ReferenceLine> lines(double nu, double low, double high) {
        constexpr double kStep = 1.0;
        std::vector<ReferenceLine> out;
        Eigen::VectorXd previous = levels(low);
        for (double b = low + kStep; b <= high + 1e-9; b += kStep) {
            const Eigen::VectorXd now = levels(b);
            for (int i = 0; i < h_.dimension; ++i) {
                for (int j = i + 1; j < h_.dimension; ++j) {
                    const double f0 = previous(j) - previous(i) - nu;
                    const double f1 = now(j) - now(i) - nu;
                    if ((f0 < 0.0) != (f1 < 0.0)) {
                        out.push_back(solve(i, j, nu, b - kStep, b));
                    }
                }
            }
            previous = now;
        }
        return out;
    }

  private:
    Eigen::VectorXd levels(double field, bool vectors = false) {
        solver_.compute(h_.fieldFree + field * zeeman_,
                        vectors ? Eigen::ComputeEigenvectors : Eigen::EigenvaluesOnly);
        return solver_.eigenvalues();
    }
    ReferenceLine solve(int i, int j, double nu, double low, double high) {
        const auto f = [&](double b) {
            const Eigen::VectorXd e = levels(b);
            return e(j) - e(i) - nu;
        };
        const bool lowNegative = f(low) < 0.0;
        for (int k = 0; k < 36; ++k) {
            const double mid = 0.5 * (low + high);
            ((f(mid) < 0.0) == lowNegative ? low : high) = mid;
        }
        const double field = 0.5 * (low + high);
        levels(field, true);
        const Eigen::MatrixXcd& v = solver_.eigenvectors();
        std::complex<double> m[3];
        for (int k = 0; k < 3; ++k) {
            m[k] = v.col(i).dot(h_.moment[static_cast<std::size_t>(k)] * v.col(j));
        }
        const double along = std::norm(n_.x() * m[0] + n_.y() * m[1] + n_.z() * m[2]);
        const double moment = 0.5 * (std::norm(m[0]) + std::norm(m[1]) + std::norm(m[2]) - along);
        const double slope =
            (v.col(j).dot(zeeman_ * v.col(j)) - v.col(i).dot(zeeman_ * v.col(i))).real();
        return {i, j, field, moment / std::abs(slope)};
    }

    const SpinHamiltonian& h_;
    Direction n_;
    Eigen::MatrixXcd zeeman_;
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXcd> solver_;
};

Direction along(double theta, double phi) {
    return {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
}

struct ReferenceCase {
    std::string name;
    SpinSystem system;
    double fieldMin, fieldMax;
};

std::vector<ReferenceCase> referenceCases() {
    constexpr double kWavenumber = kMHzPerWavenumber;
    std::vector<ReferenceCase> cases;
    SpinSystem copper;  // rhombic g and A, A along a tilted frame
    copper.g = principalTensor({2.03, 2.08, 2.26});
    copper.nuclei.push_back(
        {1.5, 1.4824, principalTensor({60.0, 90.0, 540.0}, {0.3, 0.5, 0.2}), Tensor::Zero()});
    cases.push_back({"copper", copper, 2600.0, 3700.0});
    SpinSystem manganese;  // D about h nu / 3
    manganese.electronSpin = 2.5;
    manganese.zeroField = zeroFieldTensor(3200.0, 300.0);
    manganese.nuclei.push_back({2.5, 1.38128, Tensor::Identity() * 265.0, Tensor::Zero()});
    cases.push_back({"Mn(II), D = h nu / 3", manganese, 1000.0, 5500.0});
    SpinSystem rhombicIron;
    rhombicIron.electronSpin = 2.5;
    rhombicIron.zeroField = zeroFieldTensor(kWavenumber, kWavenumber / 3.0);
    cases.push_back({"S = 5/2, E/D = 1/3", rhombicIron, 300.0, 6000.0});
    SpinSystem quartet;
    quartet.electronSpin = 1.5;
    quartet.zeroField = zeroFieldTensor(10.0 * kWavenumber, 0.5 * kWavenumber);
    cases.push_back({"S = 3/2, D >> h nu", quartet, 500.0, 6000.0});
    SpinSystem triplet;  // the half-field line lies near 1700 G
    triplet.electronSpin = 1.0;
    triplet.zeroField = zeroFieldTensor(3000.0, 400.0);
    cases.push_back({"S = 1 with D and E", triplet, 500.0, 6000.0});
    return cases;
}

TEST(ExactReference, EveryResonanceOfADenseScanWithinFiveHundredthsOfAGauss) {
    constexpr double kFrequency = 9500.0;
    const Direction directions[] = {along(0.0, 0.0), along(0.6, 0.4), along(1.3, 1.1),
                                    along(std::acos(0.0), 0.25)};
    bool halfField = false;
    for (const ReferenceCase& c : referenceCases()) {
        const SpinHamiltonian h = buildHamiltonian(c.system, simulatorMagnetons());
        ResonanceFinder finder(h);
        // The 36 x 36 Mn(II) matrix at two directions only, to keep the scans short.
        const std::size_t count = h.dimension > 12 ? 2 : std::size(directions);
        for (const Direction& n : std::span(directions).first(count)) {
            DirectReference reference(h, n);
            const std::vector<ReferenceLine> expected =
                reference.lines(kFrequency, c.fieldMin, c.fieldMax);
            std::vector<Resonance> found;
            finder.fieldResonances(n, kFrequency, c.fieldMin, c.fieldMax, {}, found);
            EXPECT_EQ(found.size(), expected.size()) << c.name << " along " << n.transpose();
            double strongest = 0.0;
            for (const ReferenceLine& line : expected) {
                strongest = std::max(strongest, line.intensity);
            }
            for (const ReferenceLine& line : expected) {
                const Resonance* match = nullptr;
                for (const Resonance& r : found) {
                    if (r.lower == line.lower && r.upper == line.upper &&
                        std::abs(r.position - line.field) < 0.05) {
                        match = &r;
                    }
                }
                ASSERT_NE(match, nullptr) << c.name << ": levels " << line.lower << "-"
                                          << line.upper << " at " << line.field << " G";
                EXPECT_NEAR(match->intensity(), line.intensity, 2e-3 * strongest)
                    << c.name << " at " << line.field << " G";
                halfField = halfField || (c.system.electronSpin == 1.0 &&
                                          line.upper - line.lower == 2 && line.field < 2500.0);
            }
        }
    }
    EXPECT_TRUE(halfField) << "the triplet's half-field line is among the references";
}

}  // namespace
}  // namespace epr::exact
