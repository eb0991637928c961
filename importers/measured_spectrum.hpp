#pragma once

// One reading interface for measured spectra: the spectrometers' files (the formats of
// format_table.hpp: BES3T, ESP/WinEPR, SpecMan, Magnettech, JEOL, Adani, CIQTEK) and text tables
// as instruments and other programs write them. A reading gives the values as stored, and the field
// axis and the microwave frequency where the file carries them.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace epr::importers {

struct FieldAxis {
    double firstGauss = 0.0;  // field of the first point
    double lastGauss = 0.0;   // field of the last point
    int points = 0;
};

struct MeasuredSpectrum {
    std::vector<double> values;          // as stored in the file: no offset removal, no scaling
    std::optional<FieldAxis> axis;       // where the file carries one
    std::optional<double> frequencyMHz;  // where the file carries one
    std::string format;                  // "BES3T", "JEOL", "text field/intensity", ...
    std::vector<std::string>
        headLines;  // the first lines of the descriptor, parameter or text file
    // What the reading left out and why ("the field axis ... has no width: not used"), one line
    // each; the spectrum is usable without it.
    std::vector<std::string> warnings;
};

// What a file was taken for, also when it was refused.
enum class FileKind {
    cannotOpen,    // missing or unreadable: left to the suite's reader, which says so
    tooLarge,      // beyond kMaxMeasuredFileBytes: no reader of whole files takes it
    unsupported,   // a binary format the readers do not read ("format not supported")
    spectrometer,  // a spectrometer's file (format_table.hpp) by its extension or its content
    table,         // a text table of numbers with a field or point column
    otherText,     // text that is no table: for the suite's reader of one value per line
};

struct ImportResult {
    std::optional<MeasuredSpectrum> spectrum;
    std::string reason;  // one line saying why the file was refused; empty when it was read
    FileKind kind = FileKind::cannotOpen;
};

// The first lines kept in headLines.
inline constexpr std::size_t kHeadLineCount = 11;
// Larger files are refused before they are read.
inline constexpr std::uintmax_t kMaxMeasuredFileBytes = std::uintmax_t{16} << 20;

enum class FieldUnit {
    fromHeading,  // as the field column's heading names it (G, mT or T), else gauss
    gauss,
    millitesla,
};

struct TextReadOptions {
    // 1-based column of the intensity; 0 takes the second column of a field/intensity file.
    int column = 0;
    FieldUnit fieldUnit = FieldUnit::fromHeading;
    // Heading lines to skip; without it the heading ends at the first line of numbers.
    std::optional<int> skipLines;
};

// Reads any file of the known formats; the format is chosen by the extension (either case) and,
// for other extensions, by the content. A binary file of another format is refused as "format
// not supported". The axis comes rising (a falling one turned round with the values); an axis
// that no sweep field can hold (not finite, beyond any magnet, or without width in single
// precision) is left out with a warning.
ImportResult readMeasuredSpectrum(const std::filesystem::path& path,
                                  const TextReadOptions& options = {});

}  // namespace epr::importers
