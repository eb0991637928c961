#pragma once

#include "shell/line_shape.hpp"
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
    int abortRequested = 0;  // -1 once the abort command has arrived
    LineShapeTable lineShape;
};

// pi / 2 as the grid holds it.
inline constexpr float kQuarterTurn = 1.570796f;

// Fills simulatedTrace with the normalised first-derivative powder spectrum, averaged over
// orientations as powderAverage says. Whether to stop is
// asked after every line added; a stopped computation leaves the trace flat with amplitude 0.
Completion simulateRhombicPowder(PowderParameters& parameters, const Progress& progress = {});

}  // namespace epr::rhombic
