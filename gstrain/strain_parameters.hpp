#pragma once

#include <array>
#include <functional>

#include "shell/powder_average.hpp"
#include "shell/progress.hpp"
#include "shell/spectrum_trace.hpp"

namespace epr::gstrain {

inline constexpr int kSpeciesCount = 5;
// The computation never starts below this field: near zero field the g range grows without bound.
inline constexpr float kLowestFieldMin = 100.0f;
// The g-space grid is at most this long (fieldMin below 200 gauss); the working storage holds
// three grids of it: a low margin, the grid and a high margin.
inline constexpr int kLargestGrid = 16384;

// Check-box flag values.
inline constexpr int kFlagOn = -1;
inline constexpr int kFlagOff = 0;

// One S = 1/2 species: principal g-values and the symmetric g-strain tensor W (g units).
struct StrainComponent {
    float gX = 2.0f;
    float gY = 2.0f;
    float gZ = 2.0f;
    float wXX = 0.01f;
    float wYY = 0.01f;
    float wZZ = 0.01f;
    float wXY = 0.0f;
    float wXZ = 0.0f;
    float wYZ = 0.0f;
    float ratio = 1.0f;      // intensity factor of the species in the sum
    int enabled = kFlagOff;  // -1 on, 0 off
};

// Species 1 starts rhombic and switched on; species 2 ... 5 isotropic at g = 2 and off.
constexpr std::array<StrainComponent, kSpeciesCount> defaultSpecies() {
    std::array<StrainComponent, kSpeciesCount> species{};
    species[0].gX = 1.9f;
    species[0].gY = 1.94f;
    species[0].gZ = 2.05f;
    species[0].enabled = kFlagOn;
    return species;
}

// Where a computation reports how far it has come: first the range of the positions it will
// report, then one position (stage 0) after every row of the orientation grid.
using ProgressReport = Progress;

// Marlinth's parameter record, owned by the program for its whole run.
struct MarlinthParameters {
    SweepSettings sweep{2400.0f, 4400.0f, 9500.0f, kTraceCapacity};
    int thetaSteps = 100;
    int phiSteps = 100;
    PowderAverage powderAverage = PowderAverage::original;
    float residualWidth = 0.0f;  // w-0, g units; never below one grid step in use
    std::array<StrainComponent, kSpeciesCount> species = defaultSpecies();
    SpectrumTrace simulatedTrace;  // the normalised sum of the species
    SpectrumTrace experimentalTrace;
    float plotBlowup = 1.0f;
    float plotOffset = 0.0f;
};

}  // namespace epr::gstrain
