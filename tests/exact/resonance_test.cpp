// The exact engine against cases whose answers are known without it: the Breit-Rabi levels of
// S = 1/2 with I = 1/2, S = 1 along its axis, the effective g-values of S = 5/2 in the large-D
// limit, the transition moment of an anisotropic S = 1/2, and a looping transition checked
// against a dense scan of a 3 x 3 Hamiltonian written out by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <vector>

#include <Eigen/Eigenvalues>

#include "numerics/exact/resonances.hpp"
#include "numerics/exact/spin_hamiltonian.hpp"
#include "numerics/exact/spin_system.hpp"

namespace epr::exact {
namespace {

constexpr double kBohr = kPhysicalMagnetons.bohr;
constexpr double kNuclear = kPhysicalMagnetons.nuclear;

Direction along(double theta, double phi) {
    return {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
}

// The root of f in [low, high] by bisection (f changes sign there).
double bisect(const std::function<double(double)>& f, double low, double high) {
    double fLow = f(low);
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (low + high);
        const double fMid = f(mid);
        if ((fMid < 0.0) == (fLow < 0.0)) {
            low = mid;
            fLow = fMid;
        } else {
            high = mid;
        }
    }
    return 0.5 * (low + high);
}

std::vector<Resonance> fieldResonances(const SpinSystem& system, const Direction& n, double nu,
                                       double low, double high,
                                       const ResonanceOptions& options = {},
                                       const Magnetons& magnetons = kPhysicalMagnetons) {
    const SpinHamiltonian h = buildHamiltonian(system, magnetons);
    ResonanceFinder finder(h);
    std::vector<Resonance> found;
    finder.fieldResonances(n, nu, low, high, options, found);
    return found;
}

// The resonance nearest `field`, or nothing within `tolerance`.
const Resonance* nearest(const std::vector<Resonance>& found, double field, double tolerance) {
    const Resonance* best = nullptr;
    for (const Resonance& r : found) {
        if (std::abs(r.position - field) <= tolerance &&
            (best == nullptr || std::abs(r.position - field) < std::abs(best->position - field))) {
            best = &r;
        }
    }
    return best;
}

TEST(ExactResonances, BreitRabiFieldsAndFrequencies) {
    // The hydrogen atom: S = 1/2, I = 1/2, isotropic g and A, with the nuclear Zeeman term.
    constexpr double g = 2.0023;
    constexpr double a = 1420.4;
    constexpr double gn = 5.5857;
    constexpr double nu = 9500.0;
    SpinSystem system;
    system.g = Tensor::Identity() * g;
    system.nuclei.push_back({0.5, gn, Tensor::Identity() * a, Tensor::Zero()});

    const double ge = g * kBohr;
    const double gnn = gn * kNuclear;
    const auto top = [&](double b) { return 0.5 * (ge - gnn) * b + a / 4.0; };
    const auto bottom = [&](double b) { return -0.5 * (ge - gnn) * b + a / 4.0; };
    const auto mixed = [&](double b, double sign) {
        return -a / 4.0 + sign * 0.5 * std::hypot((ge + gnn) * b, a);
    };
    const double low = bisect([&](double b) { return top(b) - mixed(b, -1.0) - nu; }, 1.0, 6000.0);
    const double high =
        bisect([&](double b) { return mixed(b, 1.0) - bottom(b) - nu; }, 1.0, 6000.0);

    for (const Direction& n : {along(0.0, 0.0), along(1.1, 0.4)}) {
        const std::vector<Resonance> found = fieldResonances(system, n, nu, 2000.0, 5000.0);
        const Resonance* first = nearest(found, low, 0.01);
        const Resonance* second = nearest(found, high, 0.01);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_NEAR(first->position, low, 1e-4);
        EXPECT_NEAR(second->position, high, 1e-4);
        EXPECT_GT(first->intensity(), 0.1 * second->intensity());
    }

    // At a fixed field the resonance frequencies are differences of the same levels.
    constexpr double field = 3400.0;
    const SpinHamiltonian h = buildHamiltonian(system);
    ResonanceFinder finder(h);
    std::vector<Resonance> lines;
    finder.frequencyResonances(along(0.3, 0.0), field, 8000.0, 12000.0, {}, lines);
    // The two allowed lines; the flip-flop pairs between them are forbidden.
    std::erase_if(lines, [](const Resonance& r) { return r.moment < 1e-3; });
    ASSERT_EQ(lines.size(), 2U);
    std::sort(lines.begin(), lines.end(),
              [](const Resonance& x, const Resonance& y) { return x.position < y.position; });
    const double one = top(field) - mixed(field, -1.0);
    const double other = mixed(field, 1.0) - bottom(field);
    EXPECT_NEAR(lines[0].position, std::min(one, other), 1e-6);
    EXPECT_NEAR(lines[1].position, std::max(one, other), 1e-6);
}

TEST(ExactResonances, SpinOneAlongItsAxisAndTheHalfFieldLine) {
    constexpr double d = 3000.0;
    constexpr double nu = 9500.0;
    SpinSystem system;
    system.electronSpin = 1.0;
    system.zeroField = zeroFieldTensor(d, 0.0);
    const double ge = 2.0 * kBohr;

    const std::vector<Resonance> onAxis = fieldResonances(system, along(0, 0), nu, 100.0, 6000.0);
    const Resonance* lower = nearest(onAxis, (nu - d) / ge, 0.01);
    const Resonance* upper = nearest(onAxis, (nu + d) / ge, 0.01);
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    EXPECT_NEAR(lower->intensity(), upper->intensity(), 1e-9 * upper->intensity());
    // Along the axis m_S is good: the double-quantum line (at nu / 2 g mu_B) has no moment.
    const Resonance* halfField = nearest(onAxis, nu / (2.0 * ge), 0.01);
    if (halfField != nullptr) {
        EXPECT_LT(halfField->moment, 1e-20);
    }
    // Off the axis the half-field line appears, weak.
    const std::vector<Resonance> oblique =
        fieldResonances(system, along(0.7, 0), nu, 100.0, 6000.0);
    bool found = false;
    for (const Resonance& r : oblique) {
        if (r.position < 2000.0 && r.lower == 0 && r.upper == 2) {
            found = true;
            EXPECT_GT(r.moment, 1e-4);
            EXPECT_LT(r.intensity(), lower->intensity());
        }
    }
    EXPECT_TRUE(found);
}

TEST(ExactResonances, LargeDSextetGivesTheEffectiveGValues) {
    constexpr double nu = 9500.0;
    constexpr double d = 1000.0 * kMHzPerWavenumber;  // far above h nu
    SpinSystem axial;
    axial.electronSpin = 2.5;
    axial.zeroField = zeroFieldTensor(d, 0.0);
    struct Case {
        const SpinSystem* system;
        Direction n;
        double effectiveG;
    };
    SpinSystem rhombic = axial;
    rhombic.zeroField = zeroFieldTensor(d, d / 3.0);
    const Case cases[] = {
        {&axial, along(0, 0), 2.0},
        {&axial, along(std::numbers::pi / 2, 0), 6.0},
        {&axial, along(std::numbers::pi / 2, std::numbers::pi / 2), 6.0},
        {&rhombic, along(0, 0), 30.0 / 7.0},
        {&rhombic, along(std::numbers::pi / 2, 0), 30.0 / 7.0},
        {&rhombic, along(std::numbers::pi / 2, std::numbers::pi / 2), 30.0 / 7.0},
    };
    for (const Case& c : cases) {
        const double expected = nu / (c.effectiveG * kBohr);
        const std::vector<Resonance> found = fieldResonances(*c.system, c.n, nu, 300.0, 5000.0);
        const Resonance* r = nearest(found, expected, 0.01);
        EXPECT_NE(r, nullptr) << "g_eff " << c.effectiveG << " at " << expected << " G";
    }
}

TEST(ExactResonances, MomentOfAnAnisotropicDoubletAndDetectionModes) {
    // For S = 1/2 the levels are quantised along h = g n; a microwave field b couples them with
    // |<+|(g b).S|->|^2 = (|g b|^2 - (h.g b)^2 / |h|^2) / 4, averaged here over b normal to n.
    const std::array<double, 3> principal{1.85, 2.05, 2.31};
    SpinSystem system;
    system.g = principalTensor(principal, {0.3, 0.8, -0.4});
    constexpr double nu = 9500.0;
    const Direction n = along(0.9, 2.1);
    const Eigen::Vector3d h = system.g * n;
    Eigen::Vector3d e1 = n.unitOrthogonal();
    Eigen::Vector3d e2 = n.cross(e1);
    double expected = 0.0;
    for (const Eigen::Vector3d& b : {e1, e2}) {
        const Eigen::Vector3d gb = system.g * b;
        expected += 0.5 * 0.25 * (gb.squaredNorm() - std::pow(h.dot(gb), 2) / h.squaredNorm());
    }
    const double field = nu / (h.norm() * kBohr);
    const std::vector<Resonance> found = fieldResonances(system, n, nu, 2000.0, 5000.0);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_NEAR(found[0].position, field, 1e-5);
    EXPECT_NEAR(found[0].moment, expected, 1e-12);
    EXPECT_NEAR(found[0].jacobian, 1.0 / (h.norm() * kBohr), 1e-12);
    EXPECT_DOUBLE_EQ(found[0].population, 1.0);

    ResonanceOptions parallel;
    parallel.detection = Detection::parallel;
    const Eigen::Vector3d gn = system.g * n;
    const double expectedParallel =
        0.25 * (gn.squaredNorm() - std::pow(h.dot(gn), 2) / h.squaredNorm());
    const std::vector<Resonance> inParallel =
        fieldResonances(system, n, nu, 2000.0, 5000.0, parallel);
    ASSERT_EQ(inParallel.size(), 1U);
    EXPECT_NEAR(inParallel[0].moment, expectedParallel, 1e-12);

    // At 4 K the two levels' populations differ by tanh(h nu / 2kT).
    ResonanceOptions cold;
    cold.temperature = 4.0;
    const std::vector<Resonance> atFourKelvin =
        fieldResonances(system, n, nu, 2000.0, 5000.0, cold);
    ASSERT_EQ(atFourKelvin.size(), 1U);
    EXPECT_NEAR(atFourKelvin[0].population, std::tanh(0.5 * nu * kKelvinPerMHz / 4.0), 1e-9);
}

// A 3 x 3 S = 1 Hamiltonian written out by hand (basis m = +1, 0, -1), diagonalised on a dense
// grid of fields: every crossing of a level pair with nu, refined by bisection.
std::vector<double> denseSpinOneResonances(double d, double e, double g, const Direction& n,
                                           double nu, double low, double high, int steps) {
    using Matrix = Eigen::Matrix3cd;
    const double r = std::numbers::sqrt2 / 2.0;
    const std::complex<double> i(0.0, 1.0);
    Matrix sx, sy, sz;
    sx << 0, r, 0, r, 0, r, 0, r, 0;
    sy << 0, -i * r, 0, i * r, 0, -i * r, 0, i * r, 0;
    sz << 1, 0, 0, 0, 0, 0, 0, 0, -1;
    const Matrix zfs = d * (sz * sz - Matrix::Identity() * (2.0 / 3.0)) + e * (sx * sx - sy * sy);
    const Matrix zeeman = g * kBohr * (n.x() * sx + n.y() * sy + n.z() * sz);
    const auto separations = [&](double b) {
        Eigen::SelfAdjointEigenSolver<Matrix> solver(zfs + b * zeeman, Eigen::EigenvaluesOnly);
        const Eigen::Vector3d v = solver.eigenvalues();
        return std::array<double, 3>{v(1) - v(0) - nu, v(2) - v(0) - nu, v(2) - v(1) - nu};
    };
    std::vector<double> roots;
    for (int k = 0; k < steps; ++k) {
        const double b0 = low + (high - low) * k / steps;
        const double b1 = low + (high - low) * (k + 1) / steps;
        const auto s0 = separations(b0);
        const auto s1 = separations(b1);
        for (std::size_t p = 0; p < 3; ++p) {
            if ((s0[p] < 0.0) != (s1[p] < 0.0)) {
                roots.push_back(bisect([&](double b) { return separations(b)[p]; }, b0, b1));
            }
        }
    }
    std::sort(roots.begin(), roots.end());
    return roots;
}

TEST(ExactResonances, EveryCrossingOfADenseScanIsFoundLoopingOnesIncluded) {
    // With D just above h nu the separation of the lower two levels of S = 1 falls below h nu
    // and rises again inside the sweep: that pair resonates twice.
    constexpr double d = 9600.0;
    constexpr double e = 0.0;
    constexpr double nu = 9500.0;
    SpinSystem system;
    system.electronSpin = 1.0;
    system.zeroField = zeroFieldTensor(d, e);
    bool looped = false;
    for (double theta = 0.05; theta < 1.6; theta += 0.25) {
        for (double phi : {0.0, 0.7, 1.5}) {
            const Direction n = along(theta, phi);
            const std::vector<double> reference =
                denseSpinOneResonances(d, e, 2.0, n, nu, 0.0, 12000.0, 6000);
            const std::vector<Resonance> found = fieldResonances(system, n, nu, 0.0, 12000.0);
            ASSERT_EQ(found.size(), reference.size()) << "theta " << theta << " phi " << phi;
            for (double field : reference) {
                EXPECT_NE(nearest(found, field, 0.01), nullptr) << field << " G";
            }
            std::vector<int> perPair(9, 0);
            for (const Resonance& r : found) {
                ++perPair[static_cast<std::size_t>(3 * r.lower + r.upper)];
            }
            looped =
                looped || std::any_of(perPair.begin(), perPair.end(), [](int c) { return c >= 2; });
        }
    }
    EXPECT_TRUE(looped) << "the scan holds no looping transition";
}

TEST(ExactResonances, InterpolatedMomentsMatchTheLevelsSolvedAtEachField) {
    // Copper: the moments, slopes and populations of every line (allowed and forbidden) are
    // taken from the ends of a stretch; here they are worked out from H solved at the line.
    SpinSystem system;
    system.g = principalTensor({2.04, 2.07, 2.26});
    system.nuclei.push_back({1.5, 1.4824, principalTensor({40.0, 60.0, 560.0}), Tensor::Zero()});
    const SpinHamiltonian h = buildHamiltonian(system);
    ResonanceOptions options;
    options.temperature = 2.0;
    for (const Direction& n : {along(0.2, 0.1), along(0.9, 0.6), along(1.45, 1.2)}) {
        const std::vector<Resonance> found =
            fieldResonances(system, n, 9500.0, 2600.0, 3700.0, options);
        ASSERT_GE(found.size(), 4U);
        const ComplexMatrix zeeman = h.zeemanAlong(n);
        for (const Resonance& r : found) {
            Eigen::SelfAdjointEigenSolver<ComplexMatrix> solver(h.fieldFree + r.position * zeeman);
            const auto u = solver.eigenvectors().col(r.lower);
            const auto v = solver.eigenvectors().col(r.upper);
            std::array<std::complex<double>, 3> m{};
            for (std::size_t k = 0; k < 3; ++k) {
                m[k] = u.dot(h.moment[k] * v);
            }
            const double along = std::norm(n.x() * m[0] + n.y() * m[1] + n.z() * m[2]);
            const double moment =
                0.5 * (std::norm(m[0]) + std::norm(m[1]) + std::norm(m[2]) - along);
            const double slope = v.dot(zeeman * v).real() - u.dot(zeeman * u).real();
            const Eigen::VectorXd e = solver.eigenvalues();
            EXPECT_NEAR(e(r.upper) - e(r.lower), 9500.0, 1e-4);
            EXPECT_NEAR(r.moment, moment, 1e-3 * 0.25 * 4.0);  // a thousandth of an allowed line
            EXPECT_NEAR(r.jacobian * std::abs(slope), 1.0, 1e-4);
            double sum = 0.0;
            for (int i = 0; i < e.size(); ++i) {
                sum += std::exp(-(e(i) - e(0)) * kKelvinPerMHz / 2.0);
            }
            const double population = (std::exp(-(e(r.lower) - e(0)) * kKelvinPerMHz / 2.0) -
                                       std::exp(-(e(r.upper) - e(0)) * kKelvinPerMHz / 2.0)) /
                                      sum;
            EXPECT_NEAR(r.population, population, 1e-4 * population);
        }
    }
}

TEST(ExactResonances, SimulatorMagnetonsKeepTheirFieldRelation) {
    // With the six simulators' constant an isotropic doublet resonates at 0.714484 nu / g.
    SpinSystem system;
    system.g = Tensor::Identity() * 2.0;
    const std::vector<Resonance> found =
        fieldResonances(system, along(0.4, 0.2), 9500.0, 3000.0, 4000.0, {}, simulatorMagnetons());
    ASSERT_EQ(found.size(), 1U);
    EXPECT_NEAR(found[0].position, 0.714484 * 9500.0 / 2.0, 1e-6);
}

}  // namespace
}  // namespace epr::exact
