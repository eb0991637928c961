#pragma once

// A spectrum file of any readable format brought to a program's experimental trace: a file of
// one value per line is read exactly as the suite's spectrum reader reads it; a spectrometer
// file or a field/intensity table through the readers, brought to at most 1024 values, then
// taken by the experimental spectrum's rules (offset of the first value removed, normalised,
// pointCount replaced). Where the file carries them, its field axis and microwave frequency come
// with it, for the program's sweep fields.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "importers/measured_spectrum.hpp"
#include "shell/spectrum_trace.hpp"

namespace epr::importers {

// What a measured file says about the sweep it was recorded with.
struct MeasuredSweep {
    std::optional<FieldAxis> axis;  // rising: firstGauss below lastGauss
    std::optional<double> frequencyMHz;

    bool empty() const { return !axis && !frequencyMHz; }
};

struct MeasuredTrace {
    enum class Source {
        suiteText,  // one value per line: for the suite's own spectrum reader
        measured,   // read by the readers: `values` holds them
        refused,
    };
    Source source = Source::refused;
    std::vector<float> values;  // at most the trace's capacity, in rising field
    MeasuredSweep sweep;
    std::string format;
    std::vector<std::string> headLines;
    std::vector<std::string> warnings;  // what the reading left out (measured_spectrum.hpp)
    std::string reason;                 // why refused
};

// Reads a file with the readers. A file whose field falls is turned round, values and axis, so
// that the trace rises in field as every simulated trace does. A text file the readers do not
// take as a table (one value per line, no field column, no line of numbers) is left to the
// suite's spectrum reader, which keeps its own rules for it; any other refusal (the size limit,
// a file that cannot be read, a format not supported, a broken table) is final.
MeasuredTrace readMeasuredTrace(const std::filesystem::path& path, int maxPoints = kTraceCapacity,
                                const TextReadOptions& options = {});

struct MeasuredLoad {
    std::string refusal;                // empty when the file was accepted
    MeasuredSweep sweep;                // what the file carries; empty for a suite spectrum file
    std::string format;                 // "suite text" for a file of one value per line
    std::vector<std::string> warnings;  // what the reading left out, one line each

    bool accepted() const { return refusal.empty(); }
};

// Reads any readable file into `trace` by the experimental spectrum's rules. A refused file
// changes nothing and says why.
MeasuredLoad loadMeasuredSpectrumFile(const std::filesystem::path& path, SpectrumTrace& trace,
                                      int& pointCount);

}  // namespace epr::importers
