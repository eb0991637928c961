#pragma once

// A measured file's field axis as the programs' sweeps take it: rising, finite, within any
// magnet's reach and wide enough for single precision, the precision of every sweep field.

#include <optional>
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

// A field as the messages show it ("3375", "3400.00004", "9e+07").
std::string fieldText(double gauss);

}  // namespace epr::importers
