#pragma once

#include "rhombic/powder_kernel.hpp"

namespace epr::rhombic {

// The line one orientation adds: resonance field, half width (gauss) and transition weight.
struct RhombicLine {
    double field = 0.0;
    double halfWidth = 0.0;
    double weight = 0.0;
};

// What does not depend on the orientation.
struct RhombicTerms {
    double resonanceOfG1 = 0.0;  // 0.714484 * frequency, gauss
    double gX2 = 0.0, gY2 = 0.0, gZ2 = 0.0;
    double widthX = 0.0, widthY = 0.0, widthZ = 0.0;  // (W g^2)^2
};

RhombicTerms rhombicTerms(const PowderParameters& parameters);

// The line at cos(theta) = cosTheta and azimuth phi (radians) in the g-tensor axes.
RhombicLine rhombicLine(const RhombicTerms& terms, double cosTheta, double phi);

// Fills simulatedTrace as simulateRhombicPowder does, but with the orientation average over one
// octant (the problem has a centre of inversion and three mirror planes) taken by a product
// rule: Gauss-Legendre in cos(theta), midpoints in phi, with as many nodes as the lines'
// movement over the octant asks for. Lines are added through the same line table, endMargin and
// field mapping; the sum is scaled to thetaSteps x phiSteps orientations, so that it and its
// amplitude match the original grid's wherever that grid is fine enough. Whether to stop is
// asked after every line added; a stopped computation leaves the trace flat with amplitude 0.
Completion simulateConvergedRhombicPowder(PowderParameters& parameters, const Progress& progress);

}  // namespace epr::rhombic
