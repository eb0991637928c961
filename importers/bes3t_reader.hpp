#pragma once

// BES3T files: a descriptor text (.DSC) and the values in binary (.DTA).
// Read: 1-D real data (YPTS and ZPTS absent or 1, IKKF REAL) of IRFMT D (float64), F (float32),
// I (int32) or S (int16), byte order from BSEQ (BIG or LIT); the axis from XPTS, XMIN and XWID
// with XUNI G, mT or T (an x axis of time or frequency is refused); the frequency from MWFQ in Hz.

#include <filesystem>
#include <string_view>

#include "importers/measured_spectrum.hpp"

namespace epr::importers {

// True when `text` starts like a BES3T descriptor.
bool looksLikeBes3tDescriptor(std::string_view text);

// Reads the spectrum from the descriptor's text and the data file's bytes.
ImportResult readBes3t(std::string_view descriptor, std::string_view data);

// Reads the pair of files of which `path` names either (extensions in any case).
ImportResult readBes3tFiles(const std::filesystem::path& path);

}  // namespace epr::importers
