#pragma once

#include <algorithm>
#include <cmath>

namespace epr::gstrain {

inline constexpr float kFullTurn = 6.283185f;

// One direction of the grid: cos(theta), the running phi and the direction cosines.
struct Orientation {
    float cosTheta = 0.0f;
    float phi = 0.0f;
    float lx = 0.0f;
    float ly = 0.0f;
    float lz = 0.0f;
};

// The number of phi steps per row: phiSteps made odd by going one lower, 0 when below 1.
constexpr int phiCount(int phiSteps) {
    if (phiSteps < 1) {
        return 0;
    }
    return phiSteps % 2 != 0 ? phiSteps : phiSteps - 1;
}

// Walks the whole sphere: `rows` rows of cos(theta) from near +1 to near -1, each with
// `phiSteps` directions, calling visit(orientation) for each direction and rowDone(row) after
// each row (row = 1 ... rows), also when a row has no directions. cos(theta) and phi are
// single-precision counters; phi is never restarted, so it grows by a full turn per row.
template <class Visit, class RowDone>
void walkOrientationGrid(int rows, int phiSteps, Visit&& visit, RowDone&& rowDone) {
    if (rows < 1) {
        return;
    }
    const float du = 2.0f / static_cast<float>(rows);
    const float dphi = phiSteps >= 1 ? kFullTurn / static_cast<float>(phiSteps) : 0.0f;
    Orientation o;
    o.cosTheta = 1.0f + du / 4.0f;
    o.phi = -dphi / 8.0f;
    for (int row = 1; row <= rows; ++row) {
        o.cosTheta -= du;
        o.lz = o.cosTheta;
        // Rounding of cos(theta) over many rows must not leave the sphere.
        const float sinTheta = static_cast<float>(
            std::sqrt(std::max(0.0, 1.0 - static_cast<double>(o.cosTheta) * o.cosTheta)));
        for (int step = 0; step < phiSteps; ++step) {
            o.phi += dphi;
            const double angle = o.phi;
            o.lx = static_cast<float>(sinTheta * std::cos(angle));
            o.ly = static_cast<float>(sinTheta * std::sin(angle));
            visit(static_cast<const Orientation&>(o));
        }
        rowDone(row);
    }
}

}  // namespace epr::gstrain
