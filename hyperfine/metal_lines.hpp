#pragma once

#include <array>
#include <span>

#include "hyperfine/brannock_parameters.hpp"
#include "hyperfine/isotope_passes.hpp"
#include "hyperfine/ligand_multiplet.hpp"
#include "powder/orientation_sets.hpp"

namespace epr::hyperfine {

// What does not depend on the orientation, for one component in one isotope pass: the products
// of g-values with widths and splittings, and the quantum numbers of the metal lines.
struct PassTerms {
    double gX2 = 0.0, gY2 = 0.0, gZ2 = 0.0;              // g^2 along each axis
    double widthX = 0.0, widthY = 0.0, widthZ = 0.0;     // (W0 g^2)^2, for I = 0
    double ligandX = 0.0, ligandY = 0.0, ligandZ = 0.0;  // (aL g^2)^2
    double extraX = 0.0, extraY = 0.0, extraZ = 0.0;     // (aE g^2)^2
    // Metal: (A g^2)^2 for the first-order splitting, A^2 g^2 for Q, A^4 g^6 for X1.
    double firstX = 0.0, firstY = 0.0, firstZ = 0.0;
    double quadX = 0.0, quadY = 0.0, quadZ = 0.0;
    double quarticX = 0.0, quarticY = 0.0, quarticZ = 0.0;
    double spin = 0.0;       // I of the pass
    int metalLineCount = 0;  // D = 2 I + 1
    float passWeight = 1.0f;
    float resonanceOfG1 = 0.0f;  // 0.714484 * frequency, gauss
    // Per metal line l = 0 ... D - 1 (mI = I - l): mI and the (f W0 g^2)^2 width terms.
    std::array<double, kMaxLinesPerSpin> mI{};
    std::array<double, kMaxLinesPerSpin> lineWidthX{}, lineWidthY{}, lineWidthZ{};
};

PassTerms passTerms(const ComponentParameters& component, const IsotopePass& pass, float frequency);

// Squares of the direction cosines of the field in the tensor axes.
using Orientation = powder::SquaredCosines;

// Everything one orientation adds: its metal lines (those with a real second-order centre) and
// how each of them splits further.
struct OrientationLines {
    std::array<MetalLine, kMaxLinesPerSpin> lines{};
    int count = 0;
    MultipletSplitting splitting;

    std::span<const MetalLine> metalLines() const {
        return std::span<const MetalLine>(lines).first(static_cast<std::size_t>(count));
    }
};

// The metal lines of one orientation, from mI = I down to -I, with their centres to second
// order (the larger root) and their A-strain widths. An orientation whose values are not finite
// gives no lines. extraLineCount is left for the caller.
OrientationLines orientationLines(const PassTerms& terms, const Orientation& orientation);

}  // namespace epr::hyperfine
