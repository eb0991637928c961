#pragma once

// The powder average of a spin system's resonances in a field sweep. Resonances are found
// exactly on a coarse grid of orientations over the part of the sphere the system's symmetry
// leaves distinct; each transition (a level pair, and which of its resonances) is followed from
// node to node and interpolated by cubic Lagrange polynomials in theta and phi onto the nodes of
// a converged quadrature (Gauss-Legendre in cos(theta), midpoints in phi), whose counts follow
// how fast the lines move against their width. The coarse grid is refined where it needs it: a
// row (or column) of orientations is added halfway between two whenever the interpolation from
// the others misses the resonances found there by more than a small part of a line width, so
// the grid is dense where lines bend fast (a small perpendicular hyperfine splitting near
// theta = 90 degrees) and sparse elsewhere. Where the transitions of a cell's neighbourhood
// differ (a line leaving the sweep, a looping pair), the fine nodes of that cell are solved
// exactly instead.

#include <functional>
#include <span>
#include <vector>

#include "numerics/exact/resonances.hpp"
#include "numerics/exact/spin_system.hpp"
#include "shell/progress.hpp"

namespace epr::exact {

enum class PowderSymmetry {
    axial,       // every tensor axial about z: the spectrum does not depend on phi
    octant,      // every tensor diagonal in the molecular frame: one eighth of the sphere
    hemisphere,  // otherwise only n and -n give the same resonances
};

PowderSymmetry powderSymmetry(const SpinSystem& system);

// A limit of work for mostDiagonalisations that takes about as long for every dimension: a
// diagonalisation costs about dimension^3, and `work` is counted in those units.
long diagonalisationsFor(double work, int dimension);

// The threads worth giving the average on this machine: its cores, at most 8.
int availableThreads();

struct PowderOptions {
    ResonanceOptions resonance;
    // Coarse grid to start from: intervals over theta in [0, pi/2], and over phi per quarter
    // turn; refined until interpolation misses no line by more than `interpolationWidths` of
    // the narrowest half width nor any intensity by more than `interpolationIntensity` of the
    // strongest line there, down to intervals of `finestStep` radians.
    int thetaIntervals = 6;
    int phiIntervalsPerQuarter = 3;
    double interpolationWidths = 0.05;
    double interpolationIntensity = 5e-3;
    double finestStep = 0.002;
    // Fine quadrature: a node step moves no line by more than this many half widths of the
    // narrowest line.
    double halfWidthsPerNode = 0.5;
    double narrowestHalfWidth = 1.0;  // gauss
    int mostOrientations = 65536;
    // Lines are followed this far beyond each end of the sweep, so their wings reach into it.
    double margin = 0.0;
    // The coarse nodes are searched this part of the sweep (with its margins) beyond each end,
    // so that where a line leaves the sweep its neighbours still agree on the transitions and
    // are interpolated rather than searched again.
    double searchBeyond = 0.25;
    // Threads for the fine quadrature's rows (the lines do not depend on how many).
    int threads = 1;
    // At most this many diagonalisations (0: no limit): past it the average stops and says so,
    // so that a sweep or a system far costlier than any measured one cannot hold its caller.
    long mostDiagonalisations = 0;
};

struct PowderSweep {
    double fieldMin = 0.0;
    double fieldMax = 0.0;
    double frequency = 0.0;  // MHz
};

struct PowderLine {
    double field = 0.0;
    double weight = 0.0;  // the resonance's intensity times its orientation's quadrature weight
    int lower = 0;
    int upper = 0;
    Direction n;
};

struct PowderSummary {
    int cosThetaNodes = 0;
    int phiNodes = 0;
    int coarseOrientations = 0;
    int solvedFineOrientations = 0;  // fine nodes solved exactly rather than interpolated
    long diagonalisations = 0;
    int searchedOrientations = 0;  // solved by the full search rather than from neighbours
    long searchDiagonalisations = 0;
    bool cancelled = false;
    bool tooCostly = false;  // stopped at mostDiagonalisations; the lines given so far are partial
};

// Hands every line of the average to `add`, one row of constant theta at a time; the weights
// add up to the mean over the sphere. Reports rows through `progress` (stage 0, positions 1 ...
// rows) and stops between rows when it asks.
PowderSummary averageOverPowder(const SpinHamiltonian& hamiltonian, PowderSymmetry symmetry,
                                const PowderSweep& sweep, const PowderOptions& options,
                                const std::function<void(std::span<const PowderLine>)>& add,
                                const Progress& progress = {});

}  // namespace epr::exact
