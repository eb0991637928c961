#pragma once

// Spin System's record: the spin system (an electron spin with g, the zero-field splitting and
// up to four kinds of nuclei), the experiment (the sweep, the detection, the temperature, the
// orientation) and the broadening, with the traces the window draws and the whole spectrum in
// double precision.

#include <array>
#include <vector>

#include "shell/spectrum_trace.hpp"

namespace epr::spinsystem {

inline constexpr int kNucleusSlots = 4;
// The point counts a spectrum takes.
inline constexpr int kFewestPoints = 128;
inline constexpr int kMostPoints = 8192;

// One kind of nucleus: an isotope (or an element for its natural mixture, isotopeChoices()),
// how many equivalent nuclei of it the system has, its hyperfine tensor and its quadrupole
// coupling.
struct NucleusSettings {
    int isotope = 0;  // the value of its choice; 0: none
    int count = 1;
    std::array<double, 3> a{};       // principal values, MHz
    std::array<double, 3> aEuler{};  // degrees, z-y-z
    double q = 0.0;                  // e^2 q Q / h, MHz, axial along the hyperfine frame's z
};

enum class SweepChoice { field, frequency };
enum class ModeChoice { normal, parallel };
enum class OrientationChoice { powder, crystal };
// The line shape: the values of lineshape::ShapeKind.
enum class ShapeChoice { gaussian, lorentzian, voigt };

struct SpinSystemParameters {
    double electronSpin = 0.5;  // S
    std::array<double, 3> g{2.0023, 2.0023, 2.0023};
    std::array<double, 3> gEuler{};  // degrees
    double d = 0.0;                  // MHz
    double e = 0.0;                  // MHz
    std::array<NucleusSettings, kNucleusSlots> nuclei{};

    ShapeChoice lineShape = ShapeChoice::gaussian;
    double gaussianWidth = 0.0;    // full width at half height: gauss, or MHz in a frequency sweep
    double lorentzianWidth = 0.0;  // the same
    std::array<double, 3> hStrain{};  // full widths at half height along g's axes, MHz

    SweepChoice sweepKind = SweepChoice::field;
    // A field sweep: fieldMin ... fieldMax at `frequency`, sweep.pointCount points; the points of
    // a frequency sweep are sweep.pointCount too.
    Sweep sweep{3300.0f, 3400.0f, 9500.0f, 1024, SweepKind::field};
    double frequencyMin = 9000.0;  // MHz
    double frequencyMax = 10000.0;
    double field = 3400.0;  // gauss, fixed in a frequency sweep

    ModeChoice mode = ModeChoice::normal;
    int harmonic = 1;
    double modulation = 0.0;   // peak to peak, gauss (MHz in a frequency sweep); 0: none
    double temperature = 0.0;  // K; 0: the high-temperature limit

    OrientationChoice orientation = OrientationChoice::powder;
    double theta = 0.0;  // degrees: the field's direction in the molecular frame
    double phi = 0.0;

    SpectrumTrace simulatedTrace;
    SpectrumTrace experimentalTrace;
    // The last computed spectrum at every point of the sweep, normalised like the trace.
    std::vector<double> spectrum;
};

}  // namespace epr::spinsystem
