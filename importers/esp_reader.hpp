#pragma once

// ESP/WinEPR files: a parameter text (.par, lines ended by CR alone, LF or CR LF) and the
// values as 32-bit numbers (.spc).
// Read: the number of points from RES or ANZ, else from the data file's size; the axis from GST
// and GSI (first field and width), else from HCF and HSW (centre and width); the frequency from
// MF in GHz. The values are 32-bit integers or floats in either byte order: the parameter text's
// DOS field (written on little-endian machines) gives the first guess, and the reading whose
// values are plausible (finite, not denormal) and smoothest decides.

#include <filesystem>
#include <string_view>

#include "importers/binary_values.hpp"
#include "importers/measured_spectrum.hpp"

namespace epr::importers {

// True when `text` reads like an ESP parameter file.
bool looksLikeEspParameters(std::string_view text);

struct EspValueLayout {
    ValueType type = ValueType::int32;  // int32 or float32
    ByteOrder order = ByteOrder::big;
};

// The layout that `data` most plausibly holds `count` values in; `littleEndianFirst` comes from
// the parameter text.
EspValueLayout guessEspValueLayout(std::string_view data, std::size_t count,
                                   bool littleEndianFirst);

// Reads the spectrum from the parameter text and the data file's bytes.
ImportResult readEsp(std::string_view parameters, std::string_view data);

// Reads the pair of files of which `path` names either (extensions in any case).
ImportResult readEspFiles(const std::filesystem::path& path);

}  // namespace epr::importers
