#pragma once

// CIQTEK's .epr files, JSON: dataStore.lineDataList holds one trace per slice (more than one: a
// 2-D experiment), each with its real and imaginary data as [x, y] pairs ("ReData", "ImData")
// and the microwave frequency in GHz ("freq"; else setting.frequency); dataStore.xAxisName
// names the x axis with its unit in brackets ("Field[G]").
// Read: the real part (the in-phase signal, the cw spectrum) over an x axis of a field unit.
// Refused: 2-D experiments, an x axis of time or frequency, pairs that are not two numbers, an x
// axis that is no sweep, values that are not finite.

#include <filesystem>
#include <string_view>

#include "importers/measured_spectrum.hpp"

namespace epr::importers {

// True when `start` begins like a CIQTEK file.
bool looksLikeCiqtek(std::string_view start);
ImportResult readCiqtek(std::string_view text);
ImportResult readCiqtekFile(const std::filesystem::path& path);

}  // namespace epr::importers
