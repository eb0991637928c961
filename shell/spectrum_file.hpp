#pragma once

#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/file_store.hpp"
#include "shell/line_reader.hpp"
#include "shell/spectrum_trace.hpp"

namespace epr {

// A file that stops on a line that is not a number is accepted only when at least this many
// values came before that line.
inline constexpr std::size_t kMinimumValuesBeforeBadLine = 21;
// Fewer values than this leave no usable field step or derivative.
inline constexpr std::size_t kMinimumSpectrumValues = 4;

// The 7-character text of one value (fixed point, 4 decimals), asterisks when it does not fit
// or is not a number.
std::string spectrumValueText(float value);

// The whole file: one 7-character line per value, each ended by CR LF.
std::string spectrumFileText(std::span<const float> values);

// The first number of a line (blanks and tabs before it skipped; a blank, tab or comma ends it),
// or nothing when the line does not start with a number.
std::optional<float> parseSpectrumLine(std::string_view line);

struct SpectrumReading {
    std::vector<float> values;
    bool stoppedOnBadLine = false;  // reading ended on a line that is not a number
};

// Reads values line by line (LF or CR LF, the last line may lack its break, blank lines are
// skipped) until the end, a bad line, or `maxValues` values.
SpectrumReading readSpectrumText(std::string_view text, std::size_t maxValues = kTraceCapacity);

// The same reading from a file, which is read only as far as the values go: at most
// `maxValues` values and whatever lines come before them, and no more than kLineReadBudget
// bytes (a file that goes on beyond them stops there as on a bad line). Nothing when it cannot
// be opened.
std::optional<SpectrumReading> readSpectrumFile(const std::filesystem::path& path,
                                                std::size_t maxValues = kTraceCapacity);

enum class SpectrumRefusal {
    none,
    cannotOpen,       // the file does not exist or cannot be read
    badLineTooEarly,  // a line that is not a number before the 21st value
    tooFewValues,     // fewer than 4 values
    rangeTooLarge,    // the values span more than single precision holds
};
std::string_view describe(SpectrumRefusal refusal);

// Accepts a reading by the rules of the experimental spectrum: at most `capacity` values, the
// first value subtracted from all, then normalised to unit peak-to-peak (both in double; a
// peak-to-peak beyond single precision is refused). On success the trace
// (its points beyond the values set to 0), its amplitude and pointCount are replaced; on refusal
// nothing changes.
SpectrumRefusal acceptExperimentalSpectrum(const SpectrumReading& reading, SpectrumTrace& trace,
                                           int& pointCount);

std::optional<std::string> readWholeFile(const std::filesystem::path& path);

// Opens, reads and accepts an experimental spectrum file.
SpectrumRefusal loadSpectrumFile(const std::filesystem::path& path, SpectrumTrace& trace,
                                 int& pointCount);

// Writes the values as a new spectrum text file. An existing file is left untouched unless
// `replaceExisting` is set.
StoreOutcome storeSpectrumFile(const std::filesystem::path& path, std::span<const float> values,
                               bool replaceExisting = false);

}  // namespace epr
