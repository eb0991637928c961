#pragma once

#include <array>
#include <span>

#include "powder/orientation_sets.hpp"
#include "rhombogram/quellary_state.hpp"

namespace epr::rhombogram {

// How finely the converged rule of one doublet is laid out. A node step moves no line by more
// than halfWidthsPerNode of its half width; the sum over a Gaussian distribution of E/D that
// adds the doublets of many steps forgives a coarser step than one spectrum would.
inline constexpr powder::RuleLimits kConvergedDoubletLimits{.halfWidthsPerNode = 1.0,
                                                            .mostOrientations = 65536};

// The first-derivative powder spectrum of one Kramers doublet, as doubletPowderSpectrum finds
// it on the record's grid, but averaged by the powder engine's converged rule over one octant:
// Gauss-Legendre in cos(theta) times midpoints in phi, with as many nodes as the movement of
// the line inside the sweep asks for. The weights add up to stepZ x stepXY, the weight of the
// whole grid, so the unnormalised sum keeps its size. Into `trace` (its first 1024 points); the
// record's line table must be built. Reentrant: nothing of the record is changed.
void convergedDoubletSpectrum(const QuellaryState& settings, std::array<float, 3> g,
                              std::array<float, 3> widths, float residualWidth,
                              std::span<float> trace,
                              const powder::RuleLimits& limits = kConvergedDoubletLimits);

}  // namespace epr::rhombogram
