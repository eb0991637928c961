#pragma once

// The formats the readers know, in one table: each format's name, what it is, the extensions
// of its files, its content signature and its reader. Every loader reads through it
// (readMeasuredSpectrum), and the batch asks it which files a reading opens.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "importers/measured_spectrum.hpp"

namespace epr::importers {

struct FormatExtension {
    std::string_view name;  // lower case, without the dot; empty: none
    // A file of this extension is taken for the format without looking at its content.
    bool alone = false;
};

struct MeasuredFormat {
    std::string_view name;         // as messages and the reading's `format` begin
    std::string_view description;  // what files these are, for the documentation and help
    // A pair's two files have the two extensions, the text (descriptor) first and the data
    // second; a single file has one or none.
    std::array<FormatExtension, 2> extensions;
    bool pair = false;
    // True when the file's first bytes (at most kSignatureBytes) are this format's; nullptr:
    // the format is told by its extension alone.
    bool (*signature)(std::string_view start) = nullptr;
    ImportResult (*read)(const std::filesystem::path& path) = nullptr;
};

// Enough of a file's start for every signature.
inline constexpr std::size_t kSignatureBytes = 4096;

// Every format, in the order the signatures are tried; text tables, which take whatever the
// others do not, are not among them.
std::span<const MeasuredFormat> measuredFormats();

// The format whose extensions alone name `path`'s, or nullptr.
const MeasuredFormat* formatOfExtension(const std::filesystem::path& path);

// The format whose signature `start` carries, or nullptr.
const MeasuredFormat* formatOfContent(std::string_view start);

// The files a reading of `path` may open: the file itself and, beside it, the other file of a
// pair its extension names; for an extension that names no pair, the data file of every pair
// whose text file is told by its content.
std::vector<std::filesystem::path> filesReadFor(const std::filesystem::path& path);

}  // namespace epr::importers
