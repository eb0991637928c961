#pragma once

#include <array>

#include "rhombogram/effective_g_values.hpp"
#include "rhombogram/quellary_line_table.hpp"
#include "shell/powder_average.hpp"
#include "shell/spectrum_trace.hpp"

namespace epr::rhombogram {

// How the spread of the rhombicity distribution is meant.
enum class DistributionMode {
    relative,  // " 0/00": D and E shifted by fractions of themselves
    absolute,  // " ABS": D and E shifted by the same amount on the scale D = 10
};

// How the spectrum and the g-value rows are found: the effective g-values of every doublet at
// D = 100 cm-1, each doublet weighing 1, as the program always has; or the spin Hamiltonian with
// the D-value diagonalised at every field, all transitions with their Boltzmann weights.
enum class QuellaryModel {
    effective,
    exact,
};

// The exact model's start: D of a typical high-spin iron(III), equal populations.
inline constexpr float kExactStartD = 1.0f;

// The largest rhombicity E/D, 1/3 in single precision.
inline constexpr float kMaxRhombicity = 0.33333334f;

// Quellary's program-wide record. It is large (about 160 kB): keep one, on the heap or static.
struct QuellaryState {
    int twoS = 3;                                // 2S: 3, 5, 7 or 9
    float rhombicity = 0.0f;                     // E/D of the dialog
    int rhombicityStep = 0;                      // the up-down's position: E/D = n / 1000
    float gReal = 2.0f;                          // isotropic real g-value
    float zeroFieldSplitting = kAxialSplitting;  // D, cm-1
    // Only fieldMin, fieldMax and frequency are used by the computations, which always run on
    // 1024 points; pointCount decides how many points are stored.
    SweepSettings sweep{0.0f, 5000.0f, 9400.0f, kTraceCapacity};
    float linewidth = 15.0f;     // half width at half height, gauss
    int stepZ = 200;             // polar rings of the orientation grid
    int stepXY = 40;             // intensity weight of each ring
    float blowUp = 1.0f;         // peak-to-peak of the normalised simulated trace
    int distributionSteps = 51;  // odd, at least 3
    int standardDeviation = 50;  // per mille, as typed
    float spreadPercent = 5.0f;  // |standardDeviation / 10|
    DistributionMode distributionMode = DistributionMode::relative;
    QuellaryModel model = QuellaryModel::effective;
    float exactD = kExactStartD;  // the exact model's D, cm-1 (the "Boltzmann" D-value)
    float temperature = 0.0f;     // the exact model's temperature, K; 0: equal populations
    // The effective model's orientation average: the rings of stepZ (original) or the powder
    // engine's converged rule.
    PowderAverage powderAverage = PowderAverage::original;
    DoubletGValues doubletGValues;
    SpectrumTrace simulatedTrace;
    std::array<float, kTraceCapacity> unscaledSum{};   // doublet spectra before normalisation
    std::array<float, kTraceCapacity> doubletTrace{};  // scratch: one doublet's spectrum
    std::array<float, kTraceCapacity> distributedSum{};
    float amplitude = 0.0f;           // peak-to-peak of the last distributedSum
    SpectrumTrace experimentalTrace;  // loaded while its amplitude > 0
    QuellaryLineTable lineTable;
};

// The step count typed for the distribution as the record keeps it: made odd by adding 1, then
// at least 3.
int distributionStepCount(int typed);

// Sets the standard deviation as typed (per mille) and the spread in percent that follows it.
void setStandardDeviation(QuellaryState& state, int perMille);

// The D the record's model works with: 100 cm-1 for the effective model, exactD for the exact.
float modelD(const QuellaryState& state);

// Recomputes doubletGValues for the record's spin, E/D, g-real, frequency and the model's D.
void updateEffectiveGValues(QuellaryState& state);

}  // namespace epr::rhombogram
