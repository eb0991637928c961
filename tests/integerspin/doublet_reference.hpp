#pragma once

// Dunmerrow's two spectra on a very fine grid of cos(theta) midpoints, counters and sums in
// double precision: what either orientation average converges to. Rows whose resonance without
// splitting lies above twice the sweep's end are left out, as the kernel leaves them out.

#include <cmath>
#include <vector>

#include "integerspin/doublet_simulation.hpp"

namespace epr::integerspin {

struct ReferenceSpectra {
    SpectrumTrace parallel;
    SpectrumTrace normal;
};

inline ReferenceSpectra referenceDoubletSpectra(const DoubletParameters& p, int cosThetaSteps) {
    const int n = p.sweep.pointCount;
    const double quantum = microwaveQuantum(p.sweep.frequency);
    const double b0 = zeroSplittingField(microwaveQuantum(p.sweep.frequency), p.gParallel);
    const double step = fieldStep(p.sweep);
    std::vector<double> parallel(static_cast<std::size_t>(n)), normal(parallel.size());
    for (int row = 0; row < cosThetaSteps; ++row) {
        const double u = (row + 0.5) / cosThetaSteps;
        const double bc = b0 / u;
        if (bc > 2.0 * p.sweep.fieldMax) {
            continue;
        }
        const double bn = p.splittingWidth / u, br = p.splittingCentre / u;
        const double q = bn * (2 - bn / bc), s = std::sqrt(br * (2 - br / bc));
        const double zeeman = kBohrMagneton * p.gParallel * u * bn;
        const double k = std::pow(p.gParallel * u, 2) / (zeeman * (2 * quantum - zeeman));
        for (int j = 0; j < n; ++j) {
            const double b = p.sweep.fieldMin + static_cast<float>(j) * static_cast<float>(step);
            if (b > bc) {
                break;
            }
            const double g = (bc * bc - b * b) / bc;
            const double h = std::exp(-std::pow(std::sqrt(g) - s, 2) / q) * g * k;
            parallel[static_cast<std::size_t>(j)] += h;
            normal[static_cast<std::size_t>(j)] += (1 - u * u) / (u * u) * h / 2;
        }
    }
    ReferenceSpectra result;
    for (int j = 0; j < n; ++j) {
        result.parallel.values[static_cast<std::size_t>(j)] =
            static_cast<float>(parallel[static_cast<std::size_t>(j)]);
        result.normal.values[static_cast<std::size_t>(j)] =
            static_cast<float>(normal[static_cast<std::size_t>(j)]);
    }
    // The last point continues the line through the two below it, as in the kernel.
    for (SpectrumTrace* trace : {&result.parallel, &result.normal}) {
        auto& v = trace->values;
        const auto last = static_cast<std::size_t>(n - 1);
        v[last] = 2.0f * v[last - 1] - v[last - 2];
        differentiateTrace(trace->first(n), DerivativeForm::second);
    }
    const float amplitude = normaliseTrace(result.parallel.first(n));
    for (float& v : result.normal.first(n)) {
        v /= amplitude;
    }
    return result;
}

}  // namespace epr::integerspin
