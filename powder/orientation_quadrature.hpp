#pragma once

#include <array>
#include <cmath>
#include <span>

namespace epr::powder {

// Nodes and weights of a one-dimensional rule on [0, 1] (or on [0, range] for the midpoint
// rule); the weights add up to 1, so a sum with them is a mean.
struct QuadratureNodes {
    static constexpr int kMaxCount = 512;
    std::array<double, kMaxCount> position{};
    std::array<double, kMaxCount> weight{};
    int count = 0;

    std::span<const double> positions() const {
        return std::span<const double>(position).first(static_cast<std::size_t>(count));
    }
};

// Gauss-Legendre rule of `count` nodes mapped to [0, 1]: exact for polynomials of degree
// 2 count - 1, and fast to converge for any smooth integrand.
QuadratureNodes gaussLegendre(int count);

// The positive half of the 2 count node Gauss-Legendre rule on [-1, 1]: for an integrand that
// is even in its variable (a powder average in cos(theta) with a centre of inversion) it is
// exact up to degree 4 count - 1.
QuadratureNodes evenGaussLegendre(int count);

// Midpoints of `count` equal steps over [0, range]. For an integrand periodic over the range,
// or even about both ends (sin^2(phi) over a quarter turn), this is the trapezoidal rule on a
// whole period and converges as fast as a Gauss rule.
QuadratureNodes midpointNodes(int count, double range);

// One line of an orientation as a probe of the orientation grid sees it.
struct ProbeLine {
    double centre = 0.0;  // field or g-value
    double halfWidth = 0.0;
};

// Up to this many lines of one orientation take part in choosing the node counts.
inline constexpr int kMaxProbeLines = 24;

struct ProbeLines {
    std::array<ProbeLine, kMaxProbeLines> lines{};
    int count = 0;

    void add(double centre, double halfWidth) {
        if (count < kMaxProbeLines && std::isfinite(centre) && halfWidth > 0.0 &&
            std::isfinite(halfWidth)) {
            lines[static_cast<std::size_t>(count++)] = {centre, halfWidth};
        }
    }
};

// How many nodes a product rule over cos(theta) x phi needs: enough that the centre of every
// line moves by at most kHalfWidthsPerNode of its half width from one node to the next.
struct ProductRuleSize {
    int cosThetaNodes = 1;
    int phiNodes = 1;
};

// A node step in theta or phi moves no line by more than this many of its half widths: at this
// spacing the integral over a Gaussian is good to far better than 1e-4 of its height (the step
// may be larger where the line's own discretisation is smooth enough, see each kernel).
inline constexpr double kHalfWidthsPerNode = 0.5;
// Fewest nodes along either angle; also enough for an isotropic problem.
inline constexpr int kFewestNodes = 4;
// Most orientations of one rule unless a kernel says otherwise: lines far narrower than their
// movement over the octant would otherwise ask for a quarter of a million. Beyond the limit
// both counts are cut in the same proportion, which bounds the time at the cost of accuracy for
// such lines.
inline constexpr int kMostOrientations = 65536;

// Probes the lines on a coarse grid of theta in [0, pi/2] and phi in [0, phiRange] and returns
// the node counts the lines' steepest movement asks for (probe(theta, phi) -> ProbeLines; the
// k-th line of one orientation is compared with the k-th of its neighbours). Counts are kept
// between kFewestNodes and QuadratureNodes::kMaxCount, their product at most mostOrientations;
// phi needs only one node when no line moves with phi at all (axial symmetry).
// halfWidthsPerNode is the largest step allowed.
template <class Probe>
ProductRuleSize productRuleSize(Probe&& probe, double phiRange,
                                double halfWidthsPerNode = kHalfWidthsPerNode,
                                int mostOrientations = kMostOrientations) {
    constexpr int kThetaProbes = 24;
    constexpr int kPhiProbes = 12;
    constexpr double kQuarterTurn = 1.5707963267948966;
    // The largest movement of a line between neighbouring probes, in its half widths.
    const auto movement = [](const ProbeLines& one, const ProbeLines& other) {
        double largest = 0.0;
        const int shared = one.count < other.count ? one.count : other.count;
        for (int k = 0; k < shared; ++k) {
            const ProbeLine& l1 = one.lines[static_cast<std::size_t>(k)];
            const ProbeLine& l2 = other.lines[static_cast<std::size_t>(k)];
            const double width = l1.halfWidth < l2.halfWidth ? l1.halfWidth : l2.halfWidth;
            const double moved = std::abs(l1.centre - l2.centre) / width;
            largest = moved > largest ? moved : largest;
        }
        return largest;
    };
    double thetaRate = 0.0;  // half widths per radian
    double phiRate = 0.0;
    const double thetaProbeStep = kQuarterTurn / kThetaProbes;
    const double phiProbeStep = phiRange / kPhiProbes;
    // Two rows of probes at a time: the one before and the one being taken.
    std::array<std::array<ProbeLines, kPhiProbes + 1>, 2> rows;
    for (int a = 0; a <= kThetaProbes; ++a) {
        auto& current = rows[static_cast<std::size_t>(a % 2)];
        const auto& previous = rows[static_cast<std::size_t>((a + 1) % 2)];
        for (int b = 0; b <= kPhiProbes; ++b) {
            const auto j = static_cast<std::size_t>(b);
            current[j] = probe(thetaProbeStep * a, phiProbeStep * b);
            if (a > 0) {
                const double rate = movement(current[j], previous[j]) / thetaProbeStep;
                thetaRate = rate > thetaRate ? rate : thetaRate;
            }
            if (b > 0) {
                const double rate = movement(current[j], current[j - 1]) / phiProbeStep;
                phiRate = rate > phiRate ? rate : phiRate;
            }
        }
    }
    const auto nodes = [&](double rate, double range, int fewest) {
        const double wanted = std::ceil(rate * range / halfWidthsPerNode);
        if (!(wanted > fewest)) {
            return fewest;
        }
        return wanted < QuadratureNodes::kMaxCount ? static_cast<int>(wanted)
                                                   : QuadratureNodes::kMaxCount;
    };
    ProductRuleSize size;
    size.cosThetaNodes = nodes(thetaRate, kQuarterTurn, kFewestNodes);
    // Lines that move by less than 1e-6 of a half width over the whole phi range do not move
    // with phi at all: that is rounding, and one node is exact.
    size.phiNodes = phiRate * phiRange < 1e-6 ? 1 : nodes(phiRate, phiRange, kFewestNodes);
    const double orientations = static_cast<double>(size.cosThetaNodes) * size.phiNodes;
    if (orientations > mostOrientations) {
        const double shrink = std::sqrt(mostOrientations / orientations);
        const auto cut = [&](int count) {
            const int smaller = static_cast<int>(count * shrink);
            return smaller > 1 ? smaller : 1;
        };
        size.cosThetaNodes = cut(size.cosThetaNodes);
        size.phiNodes = cut(size.phiNodes);
    }
    return size;
}

}  // namespace epr::powder
