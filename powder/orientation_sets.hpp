#pragma once

// The sets of orientations a powder spectrum is averaged over: each program's own grid, walked
// exactly as it always has been (single-precision counters included), and the converged product
// rule. A set walks its orientations row by row, calling visit(direction, weight) for each and
// rowDone(gridRow) after each row; either returning false ends the walk, and walk returns false.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <type_traits>

#include "powder/orientation_quadrature.hpp"

namespace epr::powder {

// The squares of the direction cosines of the field in the tensor axes: all that a problem with
// coaxial tensors needs, and the same for the eight octants.
struct SquaredCosines {
    double lx = 0.0;
    double ly = 0.0;
    double lz = 1.0;
};

// The direction cosines with their signs, for tensors with off-diagonal elements (the same for a
// direction and its opposite).
struct DirectionCosines {
    double lx = 0.0;
    double ly = 0.0;
    double lz = 1.0;
};

// pi / 2 and 2 pi as the grids hold them.
inline constexpr float kGridQuarterTurn = 1.570796f;
inline constexpr float kGridFullTurn = 6.283185f;

// Pellion's and Brannock's grid over one octant: thetaSteps rows of u = cos(theta) = 1, 1 - du,
// ..., du (du = 1 / thetaSteps; 0 is never reached), each of phiSteps orientations. phi starts at
// pi/2 once and falls by (pi/2) / phiSteps after every orientation of every row: it is never
// restarted, so odd and even rows see mirrored azimuths. Every orientation weighs 1. Rows without
// orientations (phiSteps < 1) are still walked and reported.
struct OctantGrid {
    int thetaSteps = 0;
    int phiSteps = 0;

    template <class Visit, class RowDone>
    bool walk(Visit&& visit, RowDone&& rowDone) const {
        if (thetaSteps < 1) {
            return true;
        }
        float u = 1.0f;
        float phi = kGridQuarterTurn;
        const float du = 1.0f / static_cast<float>(thetaSteps);
        const float dphi = phiSteps >= 1 ? kGridQuarterTurn / static_cast<float>(phiSteps) : 0.0f;
        for (int row = 1; row <= thetaSteps; ++row) {
            const double u2 = static_cast<double>(u) * u;
            for (int step = 0; step < phiSteps; ++step) {
                const float sinPhi = std::sin(phi);
                const double s = static_cast<double>(sinPhi) * sinPhi;
                if (!visit(SquaredCosines{(1.0 - s) * (1.0 - u2), s * (1.0 - u2), u2}, 1.0)) {
                    return false;
                }
                phi -= dphi;
            }
            u -= du;
            if (!rowDone(row)) {
                return false;
            }
        }
        return true;
    }
};

// Marlinth's directions per row: phiSteps made odd by going one lower, 0 below 1.
constexpr int sphereGridPhiCount(int phiSteps) {
    if (phiSteps < 1) {
        return 0;
    }
    return phiSteps % 2 != 0 ? phiSteps : phiSteps - 1;
}

// Marlinth's grid over the whole sphere: `rows` rows of cos(theta) from 1 + du / 4 down by
// du = 2 / rows before each row (1 - 1.5 / rows, ..., -1 + 0.5 / rows), each of phiSteps
// directions; phi starts at -dphi / 8 (dphi = 2 pi / phiSteps) and grows by dphi before each
// direction, never restarted, so it grows by a full turn per row. Counters in single precision,
// the cosines rounded to single precision. Every direction weighs 1; rows without directions are
// still walked and reported.
struct SphereGrid {
    int rows = 0;
    int phiSteps = 0;

    template <class Visit, class RowDone>
    bool walk(Visit&& visit, RowDone&& rowDone) const {
        if (rows < 1) {
            return true;
        }
        const float du = 2.0f / static_cast<float>(rows);
        const float dphi = phiSteps >= 1 ? kGridFullTurn / static_cast<float>(phiSteps) : 0.0f;
        float cosTheta = 1.0f + du / 4.0f;
        float phi = -dphi / 8.0f;
        for (int row = 1; row <= rows; ++row) {
            cosTheta -= du;
            // Rounding of cos(theta) over many rows must not leave the sphere.
            const float sinTheta = static_cast<float>(
                std::sqrt(std::max(0.0, 1.0 - static_cast<double>(cosTheta) * cosTheta)));
            for (int step = 0; step < phiSteps; ++step) {
                phi += dphi;
                const double angle = phi;
                const DirectionCosines direction{static_cast<float>(sinTheta * std::cos(angle)),
                                                 static_cast<float>(sinTheta * std::sin(angle)),
                                                 cosTheta};
                if (!visit(direction, 1.0)) {
                    return false;
                }
            }
            if (!rowDone(row)) {
                return false;
            }
        }
        return true;
    }
};

// The direction at cos(theta) and azimuth phi (radians), in double precision.
template <class Direction>
Direction directionAt(double cosTheta, double phi);

template <>
inline SquaredCosines directionAt<SquaredCosines>(double cosTheta, double phi) {
    const double lz = cosTheta * cosTheta;
    const double sinPhi = std::sin(phi);
    const double s = sinPhi * sinPhi;
    return {(1.0 - s) * (1.0 - lz), s * (1.0 - lz), lz};
}

template <>
inline DirectionCosines directionAt<DirectionCosines>(double cosTheta, double phi) {
    const double sinTheta = std::sqrt(std::max(0.0, 1.0 - cosTheta * cosTheta));
    return {sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
}

// How far the converged rule may go.
struct RuleLimits {
    double halfWidthsPerNode = kHalfWidthsPerNode;
    int mostOrientations = kMostOrientations;
};

// The converged orientation average: Gauss-Legendre in cos(theta) over [0, 1] (the even half of a
// rule over [-1, 1]: every problem here has a centre of inversion) times midpoints in phi over the
// part of a turn the symmetry leaves (a quarter turn for squared cosines, the whole turn for
// signed ones), with as many nodes as the lines' movement asks for. The weights add up to `scale`
// (the orientation count of the grid the rule stands in for, so that the unnormalised sum keeps
// its size); after each row of cos(theta) nodes the rule reports the row of a grid of `gridRows`
// rows it has come to, ending at gridRows.
template <class Direction>
class ProductRule {
  public:
    static constexpr double kPhiRange =
        std::is_same_v<Direction, SquaredCosines> ? std::numbers::pi / 2.0 : 2.0 * std::numbers::pi;

    // probe(direction) -> ProbeLines gives the lines whose movement sizes the rule. A scale that
    // is not positive gives a rule without orientations.
    template <class Probe>
    static ProductRule sized(Probe&& probe, double scale, int gridRows, RuleLimits limits = {}) {
        if (!(scale > 0.0)) {
            return ProductRule();
        }
        const ProductRuleSize size = productRuleSize(
            [&](double theta, double phi) {
                return probe(directionAt<Direction>(std::cos(theta), phi));
            },
            kPhiRange, limits.halfWidthsPerNode, limits.mostOrientations);
        return ProductRule(size, scale, gridRows);
    }

    int cosThetaNodes() const { return cosTheta_.count; }
    int phiNodes() const { return phi_.count; }

    template <class Visit, class RowDone>
    bool walk(Visit&& visit, RowDone&& rowDone) const {
        for (int i = 0; i < cosTheta_.count; ++i) {
            const auto ii = static_cast<std::size_t>(i);
            for (int j = 0; j < phi_.count; ++j) {
                const auto jj = static_cast<std::size_t>(j);
                const double weight = scale_ * cosTheta_.weight[ii] * phi_.weight[jj];
                if (!visit(directionAt<Direction>(cosTheta_.position[ii], phi_.position[jj]),
                           weight)) {
                    return false;
                }
            }
            const std::int64_t row = static_cast<std::int64_t>(i + 1) * gridRows_ / cosTheta_.count;
            if (!rowDone(static_cast<int>(std::max<std::int64_t>(row, 1)))) {
                return false;
            }
        }
        return true;
    }

  private:
    ProductRule() = default;
    // The nodes are made in place: they are large, and a walk is often short.
    ProductRule(const ProductRuleSize& size, double scale, int gridRows)
        : cosTheta_(evenGaussLegendre(size.cosThetaNodes)),
          phi_(midpointNodes(size.phiNodes, kPhiRange)),
          scale_(scale),
          gridRows_(gridRows) {}

    QuadratureNodes cosTheta_;
    QuadratureNodes phi_;
    double scale_ = 0.0;
    int gridRows_ = 0;
};

}  // namespace epr::powder
