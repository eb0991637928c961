#include "hyperfine/ligand_multiplet.hpp"

#include <algorithm>

namespace epr::hyperfine {

LigandPattern ligandPattern(int ligandCount, int twiceSpin) {
    LigandPattern pattern;
    pattern.intensities[0] = 1;
    if (ligandCount < 1 || ligandCount > kMaxLigandCount || twiceSpin < 1 ||
        twiceSpin > kMaxLinesPerSpin - 1) {
        return pattern;
    }
    // Multiply by (1 + x + ... + x^s) once per nucleus; each new coefficient is a running sum
    // over a window of s + 1 old ones.
    for (int n = 1; n <= ligandCount; ++n) {
        const int oldCount = pattern.count;
        const int newCount = oldCount + twiceSpin;
        std::array<int, LigandPattern::kMaxEntries> next{};
        for (int k = 0; k < newCount; ++k) {
            int sum = 0;
            for (int j = std::max(0, k - twiceSpin); j <= std::min(k, oldCount - 1); ++j) {
                sum += pattern.intensities[static_cast<std::size_t>(j)];
            }
            next[static_cast<std::size_t>(k)] = sum;
        }
        pattern.intensities = next;
        pattern.count = newCount;
        pattern.total *= twiceSpin + 1;
    }
    return pattern;
}

void addLigandMultiplet(const GaussianLineAdder& adder, const MetalLine& line,
                        const MultipletSplitting& splitting, const LigandPattern& pattern) {
    const GaussianLineAdder::SameWidth lines = adder.withHalfWidth(line.halfWidth);
    forEachMultipletLine(line, splitting, pattern,
                         [&](float centre, float weight) { lines.addLine(centre, weight); });
}

}  // namespace epr::hyperfine
