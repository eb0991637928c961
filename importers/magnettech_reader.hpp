#pragma once

// Files of Magnettech's benchtop spectrometers.
// The binary .spe of the older instruments: 512, 1024, 2048 or 4096 16-bit little-endian values
// and 64 bytes of parameters after them (the file's size tells the count). Each parameter is two
// 16-bit numbers, a whole part and a fraction in hundredths (the old layout) or thousandths (the
// new one, told by bit 1 of the flags byte 60 of the parameters): the centre field and the sweep
// width in gauss, the modulation in milligauss, ...; bit 0 of the flags says that bytes 61 to 63
// hold the microwave frequency in kHz, most significant byte first.
// The XML files of the newer instruments: <ESRXmlFile><Data><Measurement> with the microwave
// frequency (MwFreq, GHz), the recipe (its Type and Param elements: Bfrom, Bto, BHoldEnabled)
// and the curves (<DataCurves><Curve>), each a series of little-endian doubles in base64 over a
// time axis (XOffset, XSlope in s). The field of each point of the MW_Absorption curve is the
// BField curve at the same time; points outside Bfrom ... Bto are left out.
// Refused: a kinetic measurement or a held field (a time axis), a dip sweep (a frequency axis),
// a measurement without a recipe, curves that are not base64 or not whole doubles.

#include <filesystem>
#include <string_view>

#include "importers/measured_spectrum.hpp"

namespace epr::importers {

ImportResult readMagnettechSpe(std::string_view bytes);
ImportResult readMagnettechSpeFile(const std::filesystem::path& path);

// True when `start` begins like a Magnettech XML file.
bool looksLikeMagnettechXml(std::string_view start);
ImportResult readMagnettechXml(std::string_view text);
ImportResult readMagnettechXmlFile(const std::filesystem::path& path);

}  // namespace epr::importers
