// The interpolated powder average against the same quadrature solved exactly at every node, on
// absorption traces of Gaussian lines drawn here: the interpolation must not move a spectrum by
// more than a small part of its height.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "numerics/exact/exact_powder.hpp"
#include "powder/orientation_quadrature.hpp"

namespace epr::exact {
namespace {

using powder::evenGaussLegendre;
using powder::midpointNodes;
using powder::QuadratureNodes;

constexpr int kPoints = 1100;

void addGaussian(std::vector<double>& trace, const PowderSweep& sweep, double halfWidth,
                 double field, double weight) {
    const double step = (sweep.fieldMax - sweep.fieldMin) / (kPoints - 1);
    for (int i = 0; i < kPoints; ++i) {
        const double x = (sweep.fieldMin + i * step - field) / halfWidth;
        trace[static_cast<std::size_t>(i)] += weight * std::exp(-std::numbers::ln2 * x * x);
    }
}

// The same nodes the average chose, every one solved by the resonance finder.
std::vector<double> solvedAtEveryNode(const SpinHamiltonian& h, PowderSymmetry symmetry,
                                      const PowderSweep& sweep, const PowderOptions& options,
                                      const PowderSummary& nodes) {
    const QuadratureNodes cosTheta = evenGaussLegendre(nodes.cosThetaNodes);
    const double range =
        symmetry == PowderSymmetry::hemisphere ? 2.0 * std::numbers::pi : std::numbers::pi / 2.0;
    const QuadratureNodes phi = midpointNodes(nodes.phiNodes, range);
    ResonanceFinder finder(h);
    std::vector<double> trace(kPoints, 0.0);
    std::vector<Resonance> found;
    for (int i = 0; i < cosTheta.count; ++i) {
        const double theta = std::acos(cosTheta.position[static_cast<std::size_t>(i)]);
        for (int j = 0; j < phi.count; ++j) {
            const double p = phi.position[static_cast<std::size_t>(j)];
            const Direction n(std::sin(theta) * std::cos(p), std::sin(theta) * std::sin(p),
                              std::cos(theta));
            found.clear();
            finder.fieldResonances(n, sweep.frequency, sweep.fieldMin - options.margin,
                                   sweep.fieldMax + options.margin, options.resonance, found);
            const double w = cosTheta.weight[static_cast<std::size_t>(i)] *
                             phi.weight[static_cast<std::size_t>(j)];
            for (const Resonance& r : found) {
                addGaussian(trace, sweep, options.narrowestHalfWidth, r.position,
                            r.intensity() * w);
            }
        }
    }
    return trace;
}

struct PowderCase {
    const char* name;
    SpinSystem system;
    PowderSymmetry symmetry;
    PowderSweep sweep{2600.0, 3700.0, 9500.0};
    double halfWidth = 30.0;  // gauss
    // Looping pairs move without bound near where they close; fewer fine nodes keep the
    // reference short.
    int mostOrientations = PowderOptions{}.mostOrientations;
    bool againstEveryNode = true;  // else only one thread against three
};

SpinSystem copper(const std::array<double, 3>& g, const std::array<double, 3>& aMHz,
                  const EulerAngles& aFrame) {
    SpinSystem s;
    s.g = principalTensor(g);
    s.nuclei.push_back({1.5, 1.4824, principalTensor(aMHz, aFrame), Tensor::Zero()});
    return s;
}

TEST(ExactPowder, SymmetryFollowsTheTensors) {
    EXPECT_EQ(powderSymmetry(copper({2.04, 2.06, 2.25}, {40.0, 50.0, 550.0}, {0.3, 0.4, 0.0})),
              PowderSymmetry::hemisphere);
    EXPECT_EQ(powderSymmetry(copper({2.05, 2.05, 2.26}, {45.0, 45.0, 560.0}, {0.7, 0.0, 0.0})),
              PowderSymmetry::axial);  // a turn about z leaves an axial tensor as it is
}

// The average against the same nodes every one solved, on Gaussian lines of the case's half
// width; with three threads the lines come out the same as with one.
void expectInterpolationAgrees(const PowderCase& c) {
    const PowderSweep& sweep = c.sweep;
    EXPECT_EQ(powderSymmetry(c.system), c.symmetry) << c.name;
    const SpinHamiltonian h = buildHamiltonian(c.system);
    PowderOptions options;
    options.narrowestHalfWidth = c.halfWidth;
    options.margin = 4.0 * c.halfWidth;
    options.mostOrientations = c.mostOrientations;
    options.threads = 3;
    std::vector<double> interpolated(kPoints, 0.0);
    std::vector<PowderLine> threaded;
    averageOverPowder(h, c.symmetry, sweep, options, [&](std::span<const PowderLine> lines) {
        threaded.insert(threaded.end(), lines.begin(), lines.end());
    });
    options.threads = 1;
    std::size_t matched = 0;
    std::size_t count = 0;
    const PowderSummary summary =
        averageOverPowder(h, c.symmetry, sweep, options, [&](std::span<const PowderLine> lines) {
            for (const PowderLine& line : lines) {
                addGaussian(interpolated, sweep, c.halfWidth, line.field, line.weight);
                ++count;
                matched += matched < threaded.size() && threaded[matched].field == line.field &&
                           threaded[matched].weight == line.weight;
            }
        });
    EXPECT_TRUE(matched == count && count == threaded.size()) << c.name;
    if (!c.againstEveryNode) {
        return;
    }
    const std::vector<double> solved = solvedAtEveryNode(h, c.symmetry, sweep, options, summary);
    const double height = *std::max_element(solved.begin(), solved.end());
    ASSERT_GT(height, 0.0) << c.name;
    double largest = 0.0;
    for (int i = 0; i < kPoints; ++i) {
        largest = std::max(largest, std::abs(interpolated[static_cast<std::size_t>(i)] -
                                             solved[static_cast<std::size_t>(i)]));
    }
    EXPECT_LT(largest / height, 2e-3)
        << c.name << ": " << summary.cosThetaNodes << " x " << summary.phiNodes << " nodes, "
        << summary.coarseOrientations << " coarse, " << summary.solvedFineOrientations << " solved";
}

TEST(ExactPowder, InterpolationAgreesWithEveryNodeSolved) {
    SpinSystem triplet;
    triplet.electronSpin = 1.0;
    triplet.zeroField = zeroFieldTensor(1500.0, 300.0);
    const PowderCase cases[] = {
        {"axial copper", copper({2.05, 2.05, 2.26}, {45.0, 45.0, 560.0}, {}),
         PowderSymmetry::axial},
        {"rhombic copper", copper({2.03, 2.08, 2.25}, {30.0, 60.0, 540.0}, {}),
         PowderSymmetry::octant},
        {"triplet", triplet, PowderSymmetry::octant},
    };
    for (const PowderCase& c : cases) {
        expectInterpolationAgrees(c);
    }
}

// D near h nu over 0 ... 5000 G: lines leave the sweep and looping pairs open and close, so
// coarse nodes follow their neighbours' lines and many fine nodes are searched.
TEST(ExactPowder, InterpolationAgreesWhereTransitionsComeAndGo) {
#if defined(__SANITIZE_ADDRESS__)
    // Some hundred thousand diagonalisations are minutes in the unoptimised sanitizer build: it
    // walks the same paths (searched fine nodes, threads) on S = 1, without the reference.
    SpinSystem triplet;
    triplet.electronSpin = 1.0;
    triplet.zeroField = zeroFieldTensor(0.36 * kMHzPerWavenumber, 0.036 * kMHzPerWavenumber);
    expectInterpolationAgrees({"S = 1, D = 0.36 cm-1",
                               triplet,
                               PowderSymmetry::octant,
                               {0.0, 5000.0, 9400.0},
                               30.0,
                               64 * 64,
                               false});
    return;
#endif
    SpinSystem iron;
    iron.electronSpin = 2.5;
    iron.zeroField = zeroFieldTensor(0.2 * kMHzPerWavenumber, 0.02 * kMHzPerWavenumber);
    expectInterpolationAgrees({"S = 5/2, D = 0.2 cm-1",
                               iron,
                               PowderSymmetry::octant,
                               {0.0, 5000.0, 9400.0},
                               30.0,
                               128 * 128});
}

}  // namespace
}  // namespace epr::exact
