#pragma once

// The binary files of JEOL's spectrometers, usually without an extension:
// recognised by their first 16 bytes, the name of the process that wrote them as a C string
// (spin, cAcqu, pAcqu, cidep, sod, iso, ani, endor). Little-endian throughout. The header holds
// the number of data sets (88), the points (92), the data kind (96: real or complex), the x
// axis's offset and range (112, 116: float32) and its unit (120: mT when empty); the
// spectrometer block the microwave frequency as text with its unit (7156, 7172; GHz when
// none). The float32 values of the first channel (of a cw acquisition's complex data, the real
// part) start at byte 9500.
// Refused: ENDOR files (a radio-frequency axis), more than one data set (2-D), an x axis of
// time or frequency, complex data of other processes, the imaginary part alone, a file shorter
// than its values.

#include <filesystem>
#include <string_view>

#include "importers/measured_spectrum.hpp"

namespace epr::importers {

// True when `start` begins like a JEOL data file.
bool looksLikeJeol(std::string_view start);

ImportResult readJeol(std::string_view bytes);
ImportResult readJeolFile(const std::filesystem::path& path);

}  // namespace epr::importers
