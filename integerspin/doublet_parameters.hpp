#pragma once

#include "shell/powder_average.hpp"
#include "shell/spectrum_trace.hpp"

namespace epr::integerspin {

// How the absorption at a field grows with the orientation u = cos(theta) and the splitting
// Delta that puts the doublet in resonance there (P the splitting distribution): the program's
// own law u Delta^2 P(Delta), or the textbook law of a non-Kramers doublet, u^2 Delta P(Delta)
// (derived in doublet_simulation.cpp).
enum class IntensityLaw {
    own,
    textbook,
};

// Dunmerrow's parameter record: the sweep, one non-Kramers doublet with an effective g along z
// and a distributed intra-doublet zero-field splitting, the cos(theta) grid, and the simulated
// and measured spectra of both detection modes.
struct DoubletParameters {
    SweepSettings sweep{0.0f, 4000.0f, 9500.0f, kTraceCapacity};
    float gParallel = 8.3f;
    // Width and centre of the splitting distribution, as field offsets below the resonance along z.
    float splittingWidth = 400.0f;   // gauss ("bnul")
    float splittingCentre = 450.0f;  // gauss ("brhom")
    int cosThetaSteps = 1000;
    PowderAverage powderAverage = PowderAverage::original;
    IntensityLaw intensityLaw = IntensityLaw::own;
    SpectrumTrace parallelTrace;  // microwave field parallel to the static field
    SpectrumTrace normalTrace;    // microwave field perpendicular to it
    SpectrumTrace parallelExperimental;
    SpectrumTrace normalExperimental;
};

}  // namespace epr::integerspin
