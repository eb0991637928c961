#pragma once

// Why a simulated spectrum came out flat, as far as the sweep, the line widths and the
// resonance fields tell. Each simulator gives its own fields and widths; the window's status
// line and the batch command's warning say the same.

#include <optional>
#include <span>
#include <string>

#include "shell/spectrum_trace.hpp"

namespace epr {

// Why a spectrum on this sweep cannot show anything (a sweep that does not rise, a frequency
// that is not positive, fewer than 4 points), or nothing when the sweep is usable.
std::optional<std::string> unusableSweep(const SweepSettings& sweep);

// Why a spectrum is flat: an unusable sweep, a width that is not positive, or resonances (from
// `lowField` to `highField`, gauss) that all lie outside the sweep; empty when none of these
// holds.
std::string flatSpectrumReason(const SweepSettings& sweep, std::span<const double> widths,
                               double lowField, double highField);

// Why an orientation grid of thetaSteps x phiSteps holds no orientation (a count below 1), or
// nothing.
std::optional<std::string> emptyGridReason(int thetaSteps, int phiSteps);

// The lowest and highest resonance field of positive g-values at `frequency` MHz; both 0 when
// no g-value is positive.
struct FieldSpan {
    double low = 0.0;
    double high = 0.0;
};
FieldSpan resonanceSpan(double frequency, std::span<const double> gValues);

}  // namespace epr
