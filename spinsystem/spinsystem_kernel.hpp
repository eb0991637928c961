#pragma once

// Spin System's kernel: the exact resonances of every weighted system the record gives
// (nuclear_variants.hpp), in a field or a frequency sweep, for one crystal orientation or
// averaged over the powder, each line broadened by the record's shape (with its residual width
// along g's axes) and recorded as the harmonic the spectrometer detects, with or without field
// modulation. Reentrant: everything it needs is made per call.

#include <span>
#include <string>
#include <vector>

#include "lineshape/line_shape.hpp"
#include "numerics/exact/spin_system.hpp"
#include "shell/progress.hpp"
#include "shell/spectrum_trace.hpp"
#include "spinsystem/spinsystem_record.hpp"

namespace epr::spinsystem {

// The exact engine's limit of work per system (exact_powder.hpp's units, dimension^3 per
// diagonalisation): about two seconds of one core.
inline constexpr double kMostExactWork = 1.0e8;

// The points of the spectrum: a field sweep's fields or a frequency sweep's frequencies.
lineshape::SampleGrid spectrumGrid(const SpinSystemParameters& p);
int spectrumPoints(const SpinSystemParameters& p);
// The shape the record asks for with its widths (a Voigt of one width is that width's shape);
// its widths are 0 where it has none.
lineshape::LineShape recordShape(const SpinSystemParameters& p);

// Why the record gives no spectrum at all (empty when it gives one): no width, a sweep that is
// no sweep, a system too large.
std::string spinSystemRefusal(const SpinSystemParameters& p);

// One resonance of the spectrum: its position, its weight (intensity times its orientation's
// and its system's weight) and its own Gaussian width from the residual width (0: none).
struct SpectrumLine {
    double position = 0.0;
    double weight = 0.0;
    double strainWidth = 0.0;  // full width at half height, the sweep's unit
    int lower = 0;
    int upper = 0;
};

struct SpectrumOutcome {
    Completion completion = Completion::finished;
    std::string refusal;  // empty: the spectrum was computed
    std::size_t lines = 0;
    long diagonalisations = 0;
};

// The recorded spectrum at spectrumPoints(p) points, unnormalised (empty when refused).
SpectrumOutcome computeSpectrum(const SpinSystemParameters& p, std::vector<double>& spectrum,
                                const Progress& progress = {});

// The spectrum normalised to peak-to-peak 1 into `spectrum`, and into `trace` (its amplitude the
// peak-to-peak before): the first pointCount points, or, for more points than a trace holds,
// the spectrum brought to kTraceCapacity points over the same sweep. A refused or flat spectrum
// leaves the trace flat with amplitude 0.
Completion simulateSpinSystem(const SpinSystemParameters& p, SpectrumTrace& trace,
                              std::vector<double>& spectrum, const Progress& progress = {});

}  // namespace epr::spinsystem
