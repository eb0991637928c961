#pragma once

// Brannock's spectrum of component 1 alone on a very fine cos(theta) x phi grid of midpoints
// over one octant, counters and sums in double precision: what either orientation average
// converges to. The metal lines and their multiplets are the kernel's own.

#include <numbers>

#include "hyperfine/hyperfine_kernel.hpp"
#include "hyperfine/isotope_passes.hpp"
#include "hyperfine/ligand_multiplet.hpp"
#include "hyperfine/metal_lines.hpp"
#include "shell/line_shape.hpp"
#include "tests/support/powder_reference.hpp"

namespace epr::hyperfine {

inline SpectrumTrace referenceComponentSpectrum(const BrannockParameters& p, int cosThetaSteps,
                                                int phiSteps) {
    const ComponentParameters& c = p.components[0];
    LineShapeTable table;
    buildLineShapeTable(table);
    const int n = p.sweep.pointCount;
    SpectrumTrace scratch;
    testing::DoubleSum sum(n);
    const GaussianLineAdder adder(table, scratch.values, p.sweep, 0);
    const LigandPattern pattern =
        ligandPattern(c.ligandCount, static_cast<int>(2.0f * c.ligandSpin));
    const IsotopePasses passes = isotopePasses(c);
    for (const IsotopePass& pass : passes.all()) {
        const PassTerms terms = passTerms(c, pass, p.sweep.frequency);
        for (int row = 0; row < cosThetaSteps; ++row) {
            const double u = (row + 0.5) / cosThetaSteps;
            for (int step = 0; step < phiSteps; ++step) {
                const double phi = std::numbers::pi / 2.0 * (step + 0.5) / phiSteps;
                const double s = std::sin(phi) * std::sin(phi);
                OrientationLines lines = orientationLines(
                    terms, Orientation{(1 - s) * (1 - u * u), s * (1 - u * u), u * u});
                lines.splitting.extraLineCount = static_cast<int>(2.0f * c.extraSpin + 1.0f);
                for (const MetalLine& line : lines.metalLines()) {
                    addLigandMultiplet(adder, line, lines.splitting, pattern);
                }
            }
            sum.take(scratch.values);
        }
    }
    SpectrumTrace result = sum.trace();
    differentiateTrace(result.first(n));
    result.amplitude = normaliseTrace(result.first(n));
    return result;
}

}  // namespace epr::hyperfine
