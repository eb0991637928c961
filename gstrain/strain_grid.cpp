/*
 * Lays out the g-value grid for a field sweep: the lowest field picks the number of points, and g
 * = kg / B turns the two field ends into start and step. The step is in turn the floor for the
 * residual broadening.
 */
#include "gstrain/strain_grid.hpp"

#include "gstrain/strain_parameters.hpp"

namespace epr::gstrain {

int gridPointsFor(float fieldMin) {
    if (fieldMin >= 1600.0f) {
        return 1024;
    }
    if (fieldMin >= 800.0f) {
        return 2048;
    }
    if (fieldMin >= 400.0f) {
        return 4096;
    }
    if (fieldMin >= 200.0f) {
        return 8192;
    }
    return kLargestGrid;
}

StrainGrid makeStrainGrid(const SweepSettings& sweep) {
    StrainGrid grid;
    grid.points = gridPointsFor(sweep.fieldMin);
    grid.kg = kResonanceConstant * sweep.frequency;
    grid.gStart = grid.kg / sweep.fieldMax;
    const double kg = grid.kg;
    // Both ends are grid points, so the range divides into points - 1 steps.
    grid.gStep = static_cast<float>((kg / sweep.fieldMin - kg / sweep.fieldMax) /
                                    static_cast<double>(grid.points - 1));
    return grid;
}

float residualBroadening(float residualWidth, float gStep) {
    return gStep <= residualWidth ? residualWidth : gStep;
}

bool isComputableSweep(const SweepSettings& sweep) {
    return isUsableSweep(sweep) && sweep.fieldMin >= kLowestFieldMin;
}

}  // namespace epr::gstrain
