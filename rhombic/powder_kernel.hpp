#pragma once

#include "shell/powder_average.hpp"
#include "shell/progress.hpp"
#include "shell/spectrum_trace.hpp"

namespace epr::rhombic {

// Pellion's parameter record: sweep, rhombic g and width tensors along common axes, and the
// cos(theta) x phi orientation grid.
struct PowderParameters {
    SweepSettings sweep{2400.0f, 4400.0f, 9500.0f, kTraceCapacity};
    float gZ = 2.05f;
    float gY = 1.94f;
    float gX = 1.9f;
    float widthZ = 15.0f;  // half width at half height along z, gauss
    float widthY = 15.0f;
    float widthX = 15.0f;
    int thetaSteps = 40;
    int phiSteps = 10;
    PowderAverage powderAverage = PowderAverage::original;
    SpectrumTrace simulatedTrace;
    SpectrumTrace experimentalTrace;
};

// Fills `simulated` with the normalised first-derivative powder spectrum of the parameters,
// averaged over orientations as powderAverage says: on the cos(theta) x phi grid, or by the
// converged rule over one octant (the problem has a centre of inversion and three mirror planes)
// with its sum scaled to thetaSteps x phiSteps orientations. Whether to stop is asked after every
// line added; a stopped computation leaves the trace flat with amplitude 0. The rows are reported
// only to a progress that takes their range. Reads nothing but the parameters (the record's own
// traces are not read), so computations may run side by side.
Completion simulateRhombicPowder(const PowderParameters& parameters, SpectrumTrace& simulated,
                                 const Progress& progress = {});

}  // namespace epr::rhombic
