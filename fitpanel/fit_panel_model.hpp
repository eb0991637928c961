#pragma once

// What the Fit panel computes beside the fit itself, without any window: the residual of one
// simulation against the measured spectrum (scale and baseline by linear least squares, as the
// fit does), the points a field range includes, and the panel's number texts.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fitting/fit_problem.hpp"
#include "shell/spectrum_trace.hpp"

namespace epr::fitpanel {

struct ResidualFit {
    double rms = 0.0;           // over the included points
    std::vector<double> model;  // scale x simulation + baseline, every point
};

// Solves the scale and the baseline for `simulated` against `measured` over the included points
// (empty: all) and gives the rms residual and the model. Without a usable point the rms is
// infinite.
ResidualFit residualOf(std::span<const double> measured, std::span<const double> simulated,
                       const std::vector<bool>& included, fitting::Baseline baseline);

// The points (0-based) whose field lies in low ... high (either order) on the sweep.
std::vector<bool> pointsInRange(const SweepSettings& sweep, int pointCount, double low,
                                double high);

// A value as the panel shows it: six significant digits, no exponent for ordinary sizes.
std::string valueText(double value);
// A bound's text: empty for an infinite one.
std::string boundText(double value);
// The number typed into a panel field; nothing when it is empty or not a finite number.
std::optional<double> fieldNumber(std::string_view text);

}  // namespace epr::fitpanel
