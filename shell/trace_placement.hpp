#pragma once

// Where a simulator's kernel puts the physics of its points on the sweep. Each program declares
// its placement once beside its parameter descriptions; the plot's labels, the cursor read-out,
// the figure, the stored field axis and the fit take the fields of a simulated trace from it.
//
// Quellary spreads its 1024 points over the sweep whatever a measured file's point count is.
// The older programs' convention (Pellion, Brannock, Corvanel) puts a line of field B at the
// fractional point (B - fieldMin) / step counted from point 1: one field step below the sweep's
// own grid, so their point i holds the field fieldMin + i step. Their stored spectra and their
// windows' traces keep that convention; only the fields attached to the points tell the truth.

#include <cmath>

#include "shell/spectrum_trace.hpp"

namespace epr {

enum class TracePlacement {
    onSweep,     // point i holds fieldMin + (i - 1) step
    oneStepLow,  // point i holds fieldMin + i step: every line one field step low
    // point i holds fieldMin + (i - 1) (fieldMax - fieldMin) / (kTraceCapacity - 1): the
    // kernel spreads the whole trace over the sweep, whatever the point count says
    wholeTrace,
};

// The points by which the physics lies above the sweep's grid.
constexpr int placementShift(TracePlacement placement) {
    return placement == TracePlacement::oneStepLow ? 1 : 0;
}

// The points over which the kernel spreads the sweep.
inline int placementPoints(const SweepSettings& sweep, TracePlacement placement) {
    return placement == TracePlacement::wholeTrace ? kTraceCapacity : usablePointCount(sweep);
}

// The sweep to simulate on so that the physics of point i lies at the field of point i of
// `sweep` (where a measured trace on `sweep` has its point i): the sweep moved down by the
// placement's shift, its step kept; for a kernel that spreads the whole trace over it, widened
// so that its step is that of `sweep`'s point count.
inline SweepSettings sweepForFields(const SweepSettings& sweep, TracePlacement placement) {
    const int shift = placementShift(placement);
    const int n = usablePointCount(sweep);
    const int spread = placementPoints(sweep, placement);
    if ((shift == 0 && spread == n) || n < 2) {
        return sweep;
    }
    const double step = (static_cast<double>(sweep.fieldMax) - sweep.fieldMin) / (n - 1);
    SweepSettings moved = sweep;
    moved.fieldMin = static_cast<float>(sweep.fieldMin - shift * step);
    moved.fieldMax = static_cast<float>(sweep.fieldMin + (spread - 1 - shift) * step);
    if (!std::isfinite(moved.fieldMin) || !std::isfinite(moved.fieldMax)) {
        return sweep;
    }
    return moved;
}

}  // namespace epr
