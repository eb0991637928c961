#pragma once

#include <array>
#include <span>
#include <vector>

#include "rhombogram/quellary_state.hpp"

namespace epr::rhombogram {

// pi / 2 as the orientation grid holds it.
inline constexpr float kQuarterTurn = 1.570796f;

// The azimuths of the orientation grid of `rings` rings: ring j holds j orientations, the
// azimuth starts at pi/2 and falls by (pi/2)/j for each orientation of ring j, in single
// precision and never reset between rings. Every doublet and every distribution step walks the
// same grid, so the cosines are found once and kept, for grids of up to kCachedRings rings;
// larger grids find them again on every walk.
struct AzimuthGrid {
    static constexpr int kCachedRings = 1000;
    int rings = 0;
    std::vector<float> cosineSquares;  // cos^2 of every orientation in walking order, or empty
};

AzimuthGrid azimuthGrid(int rings);

// Fills state.doubletTrace with the first-derivative powder spectrum of one Kramers doublet with
// effective g-values g = (gz, gy, gx), the half widths belonging to them and a residual width,
// on the record's sweep and orientation grid (stepZ rings, each weighing stepXY).
void doubletPowderSpectrum(QuellaryState& state, std::array<float, 3> g,
                           std::array<float, 3> widths, float residualWidth);
// The same with the grid's azimuths found already (a grid of another size than stepZ is
// found again).
void doubletPowderSpectrum(QuellaryState& state, const AzimuthGrid& azimuths,
                           std::array<float, 3> g, std::array<float, 3> widths,
                           float residualWidth);
// The same into `trace` (its first 1024 points), the record left as it is: reentrant, for
// spectra computed side by side. The record's line table must be built.
void doubletPowderSpectrum(const QuellaryState& settings, const AzimuthGrid& azimuths,
                           std::array<float, 3> g, std::array<float, 3> widths, float residualWidth,
                           std::span<float> trace);

}  // namespace epr::rhombogram
