#include "rhombogram/exact_spectrum.hpp"

#include <cmath>
#include <numbers>

#include "numerics/exact/exact_powder.hpp"
#include "numerics/exact/spin_hamiltonian.hpp"
#include "rhombogram/effective_g_values.hpp"
#include "rhombogram/quellary_line_table.hpp"

namespace epr::rhombogram {

exact::SpinSystem quellarySpinSystem(const QuellaryState& state, float rhombicity, float d) {
    exact::SpinSystem system;
    system.electronSpin = 0.5 * state.twoS;
    const float g = std::fabs(state.gReal) < kSmallestGReal ? kSmallestGReal : state.gReal;
    system.g = exact::Tensor::Identity() * static_cast<double>(g);
    const double dMHz = static_cast<double>(d) * exact::kMHzPerWavenumber;
    system.zeroField = exact::zeroFieldTensor(dMHz, static_cast<double>(rhombicity) * dMHz);
    return system;
}

namespace {

// The exact engine's limit of work (exact_powder.hpp), a few seconds on one core: S = 5/2 with
// D = 1 cm-1 takes a hundredth of it, with D = 0.2 cm-1 (near h nu, over 0 ... 5000 G) three
// quarters; a sweep or parameters past it give a flat spectrum, and the status line and the
// batch say why.
constexpr double kMostExactWork = 4.0e8;

}  // namespace

bool addExactAbsorption(const QuellaryState& state, float rhombicity, float d,
                        std::span<float> absorption) {
    const TableLineGrid grid = tableLineGrid(state.sweep, absorption.size());
    if (!isSupportedSpin(state.twoS) || !grid.usable || !(state.sweep.frequency > 0.0f) ||
        !std::isfinite(d) || !std::isfinite(rhombicity)) {
        return true;
    }
    const exact::SpinSystem system = quellarySpinSystem(state, rhombicity, d);
    const exact::SpinHamiltonian h = exact::buildHamiltonian(system, exact::simulatorMagnetons());
    // The effective model's width of a line: the g width and the residual width, both the
    // linewidth, added in quadrature.
    const float width = std::numbers::sqrt2_v<float> * state.linewidth;
    if (!(width > 0.0f) || !std::isfinite(width)) {
        return true;
    }
    exact::PowderOptions options;
    options.resonance.temperature = std::max(static_cast<double>(state.temperature), 0.0);
    options.narrowestHalfWidth = width;
    options.margin = static_cast<double>(QuellaryLineTable::kSpan) * width;
    options.mostDiagonalisations = exact::diagonalisationsFor(kMostExactWork, h.dimension);
    options.threads = exact::availableThreads();
    const exact::PowderSweep sweep{state.sweep.fieldMin, state.sweep.fieldMax,
                                   state.sweep.frequency};
    const exact::PowderSummary summary = exact::averageOverPowder(
        h, exact::powderSymmetry(system), sweep, options,
        [&](std::span<const exact::PowderLine> row) {
            for (const exact::PowderLine& line : row) {
                addTableLine(state.lineTable, absorption, grid, static_cast<float>(line.field),
                             static_cast<float>(line.weight), width);
            }
        });
    return !summary.tooCostly;
}

}  // namespace epr::rhombogram
