#pragma once

// The one loop every powder program runs: an orientation set walked row by row, each orientation
// given to the program's line function, which adds that orientation's lines; progress after each
// row and the question whether to stop; then the derivative, the finite check and the
// normalisation. A program gives only its line function and chooses the set: its own grid
// (orientation_sets.hpp) or the converged product rule. Nothing here is allocated, and nothing is
// shared between computations but the line table, which never changes once built.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>

#include "powder/orientation_sets.hpp"
#include "shell/line_shape.hpp"
#include "shell/progress.hpp"
#include "shell/spectrum_trace.hpp"

namespace epr::powder {

// When a walk asks whether to stop.
enum class StopCheck {
    afterEachAddingOrientation,  // after every orientation that added a line
    afterEachRow,
};

struct WalkControl {
    const Progress& progress;
    StopCheck stopCheck = StopCheck::afterEachRow;
    // Rows are reported as stage `stage`, at position firstPosition + the grid row (kept within
    // an int), unless reportRows is false.
    bool reportRows = true;
    int stage = 0;
    std::int64_t firstPosition = 0;
};

// Walks `set`, giving each orientation to addLines(direction, weight), which adds that
// orientation's lines wherever the program sums them and returns how many it added. Returns
// cancelled when the progress asked the walk to stop; what was added so far is left to the caller.
template <class Set, class AddLines>
Completion averageOverOrientations(const Set& set, AddLines&& addLines, const WalkControl& walk) {
    const bool perOrientation = walk.stopCheck == StopCheck::afterEachAddingOrientation;
    const bool finished = set.walk(
        [&](const auto& direction, double weight) {
            return !(addLines(direction, weight) > 0 && perOrientation &&
                     walk.progress.stopRequested());
        },
        [&](int row) {
            if (walk.reportRows) {
                const std::int64_t position = std::clamp<std::int64_t>(
                    walk.firstPosition + row, std::numeric_limits<int>::min(),
                    std::numeric_limits<int>::max());
                walk.progress.report(walk.stage, static_cast<int>(position));
            }
            return perOrientation || !walk.progress.stopRequested();
        });
    return finished ? Completion::finished : Completion::cancelled;
}

// The Gaussian line table of the field-swept programs (3.65 half widths on each side), built on
// first use and never changed afterwards: every computation on every thread reads the same one.
const LineShapeTable& gaussianLineTable();

// The adder of lines into `absorption` over the sweep through that table, the last endMargin
// points of each line left out.
GaussianLineAdder gaussianLineAdder(std::span<float> absorption, const SweepSettings& sweep,
                                    int endMargin);

// Flattens values of which any is not finite (a sum that overflowed); true when all were.
bool keepFinite(std::span<float> values);

// Turns a summed absorption into its first-derivative spectrum in place; a spectrum that is not
// finite everywhere is left flat.
void finishDerivative(std::span<float> values, DerivativeForm form);

// Divides a finished spectrum by its peak-to-peak and returns that (0 for a flat spectrum or one
// that is not finite everywhere, which is left flat).
float normaliseSpectrum(std::span<float> values);

}  // namespace epr::powder
