#include "integerspin/doublet_simulation.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "integerspin/converged_doublet.hpp"
#include "integerspin/doublet_rows.hpp"
#include "integerspin/intensity_law.hpp"

namespace epr::integerspin {

namespace {

// Maximum minus minimum with strict comparisons, as the normalisation of every trace takes it.
float peakToPeak(std::span<const float> values) {
    float maximum = values[0];
    float minimum = values[0];
    for (const float v : values.subspan(1)) {
        if (v < minimum) {
            minimum = v;
        }
        if (v > maximum) {
            maximum = v;
        }
    }
    return maximum - minimum;
}

bool allFinite(std::span<const float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// Point n continues the straight line through points n - 2 and n - 1.
void extrapolateEndPoint(std::span<float> values) {
    const std::size_t n = values.size();
    values[n - 1] = 2.0f * values[n - 2] - values[n - 3];
}

// Adds the absorption of every orientation row to both traces. Returns false when the
// parameters give a row no finite spectrum (a splitting distribution of no or negative width, an
// imaginary centre, a negative intensity factor).
bool accumulateRows(const DoubletParameters& p, std::span<float> parallel, std::span<float> normal,
                    const Progress& progress) {
    const int n = static_cast<int>(parallel.size());
    const float quantum = microwaveQuantum(p.sweep.frequency);
    const float b0 = zeroSplittingField(quantum, p.gParallel);
    const float step = fieldStep(p.sweep);
    const bool grid = p.cosThetaSteps >= 2;
    const int rows = grid ? p.cosThetaSteps - 1 : 1;
    const float du = grid ? 1.0f / static_cast<float>(p.cosThetaSteps - 1) : 0.0f;
    const bool textbook = p.intensityLaw == IntensityLaw::textbook;

    // u runs from 1 down to du by repeated subtraction; u = 0 is never reached.
    progress.range(0, rows);
    constexpr int kRowsPerReport = 1024;
    float u = 1.0f + du;
    for (int row = 0; row < rows; ++row) {
        if (row % kRowsPerReport == 0) {
            progress.report(0, row);
        }
        u -= du;
        // Rounding in very fine grids could carry u to 0 or below, where there is no resonance.
        if (!(u > 0.0f)) {
            continue;
        }
        const float bc = b0 / u;
        // The program's own law leaves out the rows that resonate above twice the sweep's end;
        // the textbook law integrates every orientation.
        if (!textbook && bc > 2.0f * p.sweep.fieldMax) {
            continue;
        }
        // Points above bc receive nothing: a splitting only lowers the resonance field.
        const float reach = (std::min(bc, p.sweep.fieldMax) - p.sweep.fieldMin) / step + 1.0f;
        if (!(reach >= 1.0f)) {
            continue;
        }
        // Never more points than the trace holds, whatever rounding does to the quotient.
        const int m = reach >= static_cast<float>(n) ? n : static_cast<int>(reach);

        const float u2 = u * u;
        const float tan2 = (1.0f - u2) / u2;
        const float bn = p.splittingWidth / u;
        const float br = p.splittingCentre / u;
        const float q = bn * (2.0f - bn / bc);
        const float s2 = br * (2.0f - br / bc);
        const float zeeman = kBohrMagneton * p.gParallel * u * bn;
        const float gu = p.gParallel * u;
        const float k = textbook ? textbookRowFactor(u2, quantum, bc, zeeman)
                                 : gu * gu / (zeeman * (2.0f * quantum - zeeman));
        if (!(q > 0.0f) || !(s2 >= 0.0f) || !(k > 0.0f) || !std::isfinite(k)) {
            return false;
        }
        const RowTerms terms{.resonance = bc,
                             .centre = std::sqrt(s2),
                             .width = q,
                             .factor = k,
                             .tan2 = tan2,
                             .law = p.intensityLaw};
        addRowAbsorption(terms, p.sweep.fieldMin, step,
                         gaussianSpan(terms, p.sweep.fieldMin, step, m), parallel, normal);
    }
    return true;
}

}  // namespace

void simulateDoubletDualMode(const DoubletParameters& p, SpectrumTrace& parallelTrace,
                             SpectrumTrace& normalTrace, const Progress& progress) {
    const int n = usablePointCount(p.sweep);
    const std::span<float> parallel = parallelTrace.first(n);
    const std::span<float> normal = normalTrace.first(n);
    const auto flatten = [&] {
        std::fill(parallel.begin(), parallel.end(), 0.0f);
        std::fill(normal.begin(), normal.end(), 0.0f);
        parallelTrace.amplitude = 0.0f;
        normalTrace.amplitude = 0.0f;
    };
    flatten();
    const auto accumulate = [&] {
        return p.powderAverage == PowderAverage::converged
                   ? accumulateConvergedRows(p, parallel, normal)
                   : accumulateRows(p, parallel, normal, progress);
    };
    if (!isUsableSweep(p.sweep) || !accumulate()) {
        flatten();
        return;
    }
    extrapolateEndPoint(parallel);
    extrapolateEndPoint(normal);
    differentiateTrace(parallel, DerivativeForm::second);
    differentiateTrace(normal, DerivativeForm::second);

    // Both traces are scaled by the parallel-mode peak-to-peak, so the normal-mode trace keeps its
    // size relative to it.
    const float parallelAmplitude = peakToPeak(parallel);
    const float normalAmplitude = peakToPeak(normal);
    if (!(parallelAmplitude > 0.0f) || !std::isfinite(parallelAmplitude) ||
        !std::isfinite(normalAmplitude)) {
        flatten();
        return;
    }
    for (float& v : parallel) {
        v /= parallelAmplitude;
    }
    for (float& v : normal) {
        v /= parallelAmplitude;
    }
    if (!allFinite(parallel) || !allFinite(normal)) {
        flatten();
        return;
    }
    parallelTrace.amplitude = parallelAmplitude;
    normalTrace.amplitude = normalAmplitude;
}

}  // namespace epr::integerspin
