#pragma once

// Files of Adani's spectrometers, as their software exports them.
// The JSON export: "Values" holds one spectrum per slice (more than one: a 2-D experiment), each
// a list of points, each point the detector's samples over one modulation period ("Points");
// the spectrum's value at a point is the sum of the samples weighted by sin(2 pi k / n +
// Phase). ExperimentOptions.CommonOptions gives CenterMagneticField and SweepWidth in mT,
// "MwFrequencyKHz" the microwave frequency.
// The text export: a first line "=== Parameters: ===", parameter lines, a line of '=', then
// one row per point: the point's number, the field in mT and the intensity (decimal commas or
// points).
// Refused: 2-D experiments, points of unequal sample counts, a row that is not three numbers,
// a field column that is no sweep, values that are not finite.

#include <filesystem>
#include <string_view>

#include "importers/measured_spectrum.hpp"

namespace epr::importers {

// True when `start` begins like an Adani JSON export.
bool looksLikeAdaniJson(std::string_view start);
ImportResult readAdaniJson(std::string_view text);
ImportResult readAdaniJsonFile(const std::filesystem::path& path);

// True when `start` begins like an Adani text export.
bool looksLikeAdaniText(std::string_view start);
ImportResult readAdaniText(std::string_view text);
ImportResult readAdaniTextFile(const std::filesystem::path& path);

}  // namespace epr::importers
