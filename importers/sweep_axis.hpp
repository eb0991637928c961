#pragma once

// A measured file's field axis as the programs' sweeps take it: rising, finite, within any
// magnet's reach and wide enough for single precision, the precision of every sweep field.

#include <optional>
#include <span>
#include <string>

#include "importers/measured_spectrum.hpp"

namespace epr::importers {

// The largest field magnitude a sweep is taken to reach, in gauss (100 T).
inline constexpr double kLargestSweepField = 1.0e6;

// Why `axis` stands for no sweep (not finite, beyond kLargestSweepField, or ends that single
// precision does not tell apart), or nothing when it does.
std::optional<std::string> unusableAxis(const FieldAxis& axis);

// Turns a falling axis round with the values; leaves out an unusable one with a warning.
void settleAxis(MeasuredSpectrum& spectrum);

// A field column whose points stray further than this share of its span from the straight line
// between its ends is no sweep (a time trace in logarithmic steps, for one).
inline constexpr double kLargestSpacingDeviation = 0.2;

// The largest distance of a point from the straight line between the first and the last, as a
// share of the span (at least 2 fields).
double spacingDeviation(std::span<const double> fields);

// Why fields in gauss, one per point, are no field sweep (not finite, beyond any magnet's
// field, or far from evenly spaced), or nothing; `what` names them in the reason ("the BField
// curve").
std::optional<std::string> notAFieldSweep(std::span<const double> fields, std::string_view what);

// The axis of fields in gauss, one per point, from the first to the last; at least 2 fields
// that notAFieldSweep takes.
FieldAxis fieldsAxis(std::span<const double> fields);

// Gives `spectrum` the axis of `points` points from `first` to `last` in gauss: none for fewer
// than 2 points, and none with a warning for ends that are not finite numbers.
void setLinearAxis(MeasuredSpectrum& spectrum, double first, double last, std::size_t points);

// A field as the messages show it ("3375", "3400.00004", "9e+07").
std::string fieldText(double gauss);

}  // namespace epr::importers
