#pragma once

#include <array>

#include "shell/powder_average.hpp"
#include "shell/spectrum_trace.hpp"

namespace epr::hyperfine {

// One component of the spectrum. Tensors are coaxial with the g-tensor; A-values, splittings and
// widths are in gauss.
struct ComponentParameters {
    float gZ = 2.0f;
    float gY = 2.0f;
    float gX = 2.0f;
    float widthZ = 15.0f;  // W0, half width at half height of the lowest-field metal line
    float widthY = 15.0f;
    float widthX = 15.0f;
    float metalAZ = 0.0f;
    float metalAY = 0.0f;
    float metalAX = 0.0f;
    float asymBZ = 0.0f;  // A-strain: linear in the metal mI
    float asymBY = 0.0f;
    float asymBX = 0.0f;
    float asymCZ = 0.0f;  // A-strain: quadratic in the metal mI
    float asymCY = 0.0f;
    float asymCX = 0.0f;
    float ligandAZ = 0.0f;
    float ligandAY = 0.0f;
    float ligandAX = 0.0f;
    float extraAZ = 0.0f;
    float extraAY = 0.0f;
    float extraAX = 0.0f;
    float metalSpin = 0.0f;    // 0, 1/2, ... 9/2
    float ligandSpin = 0.0f;   // of each of the equivalent ligands
    int ligandCount = 0;       // 0 ... 6 equivalent ligands
    float extraSpin = 0.0f;    // of the one extra ligand
    int naturalAbundance = 0;  // -1: the natural isotope mixture of Cu, Mo or W
    float relativeIntensity = 1.0f;
    // g_n of the metal nucleus in the exact model without the natural mixture (0: no nuclear
    // Zeeman term); the mixture's passes take their isotopes' own.
    float metalNuclearG = 0.0f;
};

// How the metal hyperfine lines are found: to second order, as the program always has, or by
// diagonalising the metal ion's spin Hamiltonian (S = 1/2 with its nucleus, the nuclear Zeeman
// term included), its lines at their true fields.
enum class BrannockModel {
    secondOrder,
    exact,
};

// Brannock's whole state: the sweep, the orientation grid, two components and the traces.
struct BrannockParameters {
    SweepSettings sweep{2400.0f, 4400.0f, 9500.0f, kTraceCapacity};
    int thetaSteps = 100;
    int phiSteps = 40;
    PowderAverage powderAverage = PowderAverage::original;
    BrannockModel model = BrannockModel::secondOrder;
    std::array<ComponentParameters, 2> components{ComponentParameters{},
                                                  ComponentParameters{.relativeIntensity = 0.0f}};
    SpectrumTrace simulatedTrace;
    SpectrumTrace experimentalTrace;
    float plotBlowup = 1.0f;  // every trace is drawn times this
    float plotOffset = 0.0f;  // and shifted by this, in units of the normalised trace
};

// The largest spin any of the three spin fields holds, and the line counts it gives.
inline constexpr float kMaxSpin = 4.5f;
inline constexpr int kMaxLinesPerSpin = 10;
inline constexpr int kMaxLigandCount = 6;

}  // namespace epr::hyperfine
