#pragma once

#include <array>
#include <span>

#include "hyperfine/brannock_parameters.hpp"
#include "shell/line_shape.hpp"
#include "shell/spectrum_trace.hpp"

namespace epr::hyperfine {

// Relative line intensities of n equivalent nuclei of spin s/2: the coefficients of
// (1 + x + ... + x^s)^n from x^0 upward. They sum to total = (s + 1)^n.
struct LigandPattern {
    static constexpr int kMaxEntries = kMaxLigandCount * (kMaxLinesPerSpin - 1) + 1;
    std::array<int, kMaxEntries> intensities{};
    int count = 1;
    int total = 1;

    std::span<const int> entries() const {
        return std::span<const int>(intensities).first(static_cast<std::size_t>(count));
    }
};

// The pattern of `ligandCount` nuclei with twice their spin `twiceSpin`. No ligands, spin 0, or a
// count or spin beyond what the dialog holds (6 nuclei, spin 9/2) give the single line {1}.
LigandPattern ligandPattern(int ligandCount, int twiceSpin);

// One metal line and what splits it further.
struct MetalLine {
    float centre = 0.0f;     // gauss
    float halfWidth = 0.0f;  // gauss; every sub-line gets the same width
};

struct MultipletSplitting {
    float transitionWeight = 0.0f;  // P of the orientation
    float passWeight = 1.0f;        // isotope weight of the pass
    int metalLineCount = 1;         // D
    float ligandSplitting = 0.0f;   // aL, gauss
    float extraSplitting = 0.0f;    // aE, gauss
    int extraLineCount = 1;         // n_E
};

// Calls addLine(centre, weight) for every extra-ligand x ligand line of one metal line: the
// extra-ligand groups from low field upward, inside each the ligand lines from low field upward.
// Both multiplets are centred on the metal line, and the weights of one metal line add up to
// passWeight * P / D whatever the splittings.
template <class AddLine>
void forEachMultipletLine(const MetalLine& line, const MultipletSplitting& s,
                          const LigandPattern& pattern, AddLine&& addLine) {
    const int nE = s.extraLineCount;
    const int nL = pattern.count;
    if (nE < 1 || s.metalLineCount < 1) {
        return;
    }
    const float aE = s.extraSplitting;
    const float aL = s.ligandSplitting;
    // Positions advance by repeated addition from one step below the first line.
    const int e = nE / 2;
    float extraPosition = nE % 2 == 1 ? line.centre - aE * static_cast<float>(e + 1)
                                      : line.centre - aE * (static_cast<float>(e) + 0.5f);
    const int t = nL / 2;
    const float ligandStart =
        nL % 2 == 1 ? aL * static_cast<float>(1 + t) : aL * (static_cast<float>(t) + 0.5f);
    const float unitWeight = s.passWeight * s.transitionWeight /
                             (static_cast<float>(s.metalLineCount) *
                              static_cast<float>(pattern.total) * static_cast<float>(nE));
    for (int i = 0; i < nE; ++i) {
        extraPosition += aE;
        float ligandPosition = extraPosition - ligandStart;
        for (const int intensity : pattern.entries()) {
            ligandPosition += aL;
            addLine(ligandPosition, unitWeight * static_cast<float>(intensity));
        }
    }
}

// Adds every line of one metal line into the adder's trace, as addGaussianLine with no end
// margin adds them.
void addLigandMultiplet(const GaussianLineAdder& adder, const MetalLine& line,
                        const MultipletSplitting& splitting, const LigandPattern& pattern);

}  // namespace epr::hyperfine
