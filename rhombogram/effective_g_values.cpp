#include "rhombogram/effective_g_values.hpp"

#include <cmath>

#include "shell/spectrum_trace.hpp"

namespace epr::rhombogram {

namespace {

// Position of |S, m> in the basis order +S, -S, +(S-1), -(S-1), ..., +1/2, -1/2.
std::size_t basisIndex(int twoS, int twoM) {
    return static_cast<std::size_t>(twoM > 0 ? twoS - twoM : twoS + twoM + 1);
}

void setElement(HermitianMatrix& h, std::size_t row, std::size_t column, double re, double im) {
    h.re[row][column] = re;
    h.im[row][column] = im;
    h.re[column][row] = re;
    h.im[column][row] = -im;
}

}  // namespace

bool isSupportedSpin(int twoS) {
    return twoS == 3 || twoS == 5 || twoS == 7 || twoS == 9;
}

int doubletCount(int twoS) {
    return isSupportedSpin(twoS) ? (twoS + 1) / 2 : 0;
}

HermitianMatrix spinHamiltonian(int twoS, double axial, double rhombic, double zeeman,
                                std::array<double, 3> direction) {
    HermitianMatrix h;
    if (!isSupportedSpin(twoS)) {
        return h;
    }
    h.order = twoS + 1;
    const double s = 0.5 * twoS;
    const double ss = s * (s + 1.0);
    const auto [lx, ly, lz] = direction;
    // Raising coefficient <m+1| S+ |m>.
    auto raising = [ss](double m) { return std::sqrt(ss - m * (m + 1.0)); };
    for (int twoM = -twoS; twoM <= twoS; twoM += 2) {
        const double m = 0.5 * twoM;
        const std::size_t i = basisIndex(twoS, twoM);
        setElement(h, i, i, axial * (m * m - ss / 3.0) + zeeman * lz * m, 0.0);
        if (twoM + 2 <= twoS) {
            const double c = 0.5 * zeeman * raising(m);
            setElement(h, basisIndex(twoS, twoM + 2), i, c * lx, -c * ly);
        }
        if (twoM + 4 <= twoS) {
            const double c = 0.5 * rhombic * raising(m) * raising(m + 1.0);
            setElement(h, basisIndex(twoS, twoM + 4), i, c, 0.0);
        }
    }
    return h;
}

DoubletGValues computeEffectiveGValues(int twoS, float rhombicity, float& gReal, float frequency,
                                       float axialSplitting) {
    DoubletGValues table;
    if (std::fabs(gReal) < kSmallestGReal) {
        gReal = kSmallestGReal;
    }
    if (!isSupportedSpin(twoS)) {
        return table;
    }
    const float field = kResonanceConstant * frequency / gReal;
    const float zeemanUnit = field * kBohrMagneton;  // beta B in cm-1, kept in single precision
    if (zeemanUnit == 0.0f || !std::isfinite(zeemanUnit) || !std::isfinite(rhombicity) ||
        !std::isfinite(axialSplitting)) {
        return table;
    }
    const double axial = axialSplitting;
    const double rhombic = static_cast<double>(rhombicity) * axial;
    const double zeeman = static_cast<double>(zeemanUnit) * static_cast<double>(gReal);
    struct Direction {
        std::array<double, 3> cosines;
        int column;
    };
    constexpr std::array<Direction, 3> kDirections = {{
        {{0.0, 0.0, 1.0}, kColumnZ},
        {{0.0, 1.0, 0.0}, kColumnY},
        {{1.0, 0.0, 0.0}, kColumnX},
    }};
    const int doublets = doubletCount(twoS);
    for (const Direction& direction : kDirections) {
        const Eigenvalues e =
            hermitianEigenvalues(spinHamiltonian(twoS, axial, rhombic, zeeman, direction.cosines));
        for (int k = 0; k < doublets; ++k) {
            const auto lower = static_cast<std::size_t>(2 * k);
            table.rows[static_cast<std::size_t>(k)][static_cast<std::size_t>(direction.column)] =
                (e[lower + 1] - e[lower]) / static_cast<double>(zeemanUnit);
        }
    }
    return table;
}

}  // namespace epr::rhombogram
