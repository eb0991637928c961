#pragma once

// ESP/WinEPR files: a parameter text (.par, lines ended by CR alone, LF or CR LF) and the
// values as 32-bit numbers (.spc).
// Read: the number of points from RES or ANZ, else from the data file's size; the axis from GST
// and GSI (first field and width), else from HCF and HSW (centre and width); the frequency from
// MF in GHz. The values are 32-bit integers or floats in either byte order (esp_value_layout.hpp).
// Refused: 2-D data (SSY above 1, or the 2-D flag in JSS), complex data (the complex flag in
// JSS), experiments other than a field sweep (JEX: ENDOR, time sweeps, ...) and values that are
// not finite.

#include <filesystem>
#include <string_view>

#include "importers/measured_spectrum.hpp"

namespace epr::importers {

// True when `text` reads like an ESP parameter file.
bool looksLikeEspParameters(std::string_view text);

// Reads the spectrum from the parameter text and the data file's bytes.
ImportResult readEsp(std::string_view parameters, std::string_view data);

// Reads the pair of files of which `path` names either (extensions in any case).
ImportResult readEspFiles(const std::filesystem::path& path);

}  // namespace epr::importers
