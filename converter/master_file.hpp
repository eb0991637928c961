#pragma once

// Reading a master file: a measured spectrum behind heading lines, with one value per line or
// field and value pairs. Opening shows the first lines; reading takes the values and closes.

#include <filesystem>
#include <string>
#include <string_view>

#include "converter/converter_state.hpp"

namespace epr::converter {

// Opens a master file (closing the one open before): its text becomes the open master file and
// its first eleven lines the head lines. A spectrometer's file (BES3T, ESP) is read at once: its
// values become the open master file, the first lines of its descriptor or parameter file the
// head lines, and its axis (rising) and frequency measuredSweep. A file that cannot be read, or a
// binary file of a format not read, leaves no file open and the head lines unchanged; `reason`,
// when given, then says why.
ConverterRefusal readMasterHead(ConverterState& state, const std::filesystem::path& path,
                                std::string* reason = nullptr);

// The same for a text already read: `text` becomes the open master file.
void openMasterText(ConverterState& state, std::string text);

// A head line as its box shows it: leading and trailing blanks removed, one blank appended.
std::string headLineDisplayText(std::string_view headLine);

// Reads the values of the open master file after skipLines heading lines, in one- or
// two-column mode (a spectrometer's file: all its values, at most 10000), and closes the file.
// Accepted values have the first value subtracted and are normalised to a range of 1 (rawRange
// keeps the range before). A line that is not a number before the 21st value is refused: rawCount
// keeps the count read, nothing else changes. Without an open file nothing can be read: rawCount
// becomes 0 (nothingToRead).
ConverterRefusal readMasterValues(ConverterState& state);

}  // namespace epr::converter
