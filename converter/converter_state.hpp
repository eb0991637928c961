#pragma once

// Fallowmere's program-wide record: the open master file, the values read from it, the
// converted 1024-point trace and the traces derived from it.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "importers/measured_trace.hpp"
#include "shell/spectrum_trace.hpp"

namespace epr::converter {

// A master file gives at most this many values; a full buffer is a count the conversion refuses.
inline constexpr int kMaxMasterValues = 10000;
// The conversion takes 20 ... 9999 values.
inline constexpr int kMinConvertibleCount = 20;
inline constexpr int kMaxConvertibleCount = 9999;
// Every converted and derived trace has the suite's 1024 points.
inline constexpr int kConvertedPoints = kTraceCapacity;

// The head-line display: the first eleven lines, each as a text of 80 characters.
inline constexpr int kHeadLineCount = 11;
inline constexpr std::size_t kHeadLineWidth = 80;

// The tone of a refused value count (the file failures use the shell's error tone).
inline constexpr int kCountToneHz = 1000;
inline constexpr int kCountToneMs = 50;

// The smoothing window of 2n - 1 points must fit into the 1024 points: n = 1 ... 512.
inline constexpr int kMinFilterWidth = 1;
inline constexpr int kMaxFilterWidth = 512;

using MasterValues = std::array<float, kMaxMasterValues>;

struct ConverterState {
    // The open master file: its whole text while it is open (reading starts at its beginning),
    // nothing while it is closed. At most one master file is open.
    std::optional<std::string> openMaster;
    // A spectrometer's file opened as the master file: its values, read when it is opened
    // (skipLines and twoColumn do not apply to it), in place of the text.
    std::optional<std::vector<float>> openMeasured;
    // The field axis and frequency of the spectrometer's file opened last; empty for a text file.
    importers::MeasuredSweep measuredSweep;
    std::string measuredFormat;
    // What the reading of that file left out (an unusable axis), one line each.
    std::vector<std::string> measuredWarnings;
    std::array<std::string, kHeadLineCount> headLines{};
    int skipLines = 0;
    int twoColumn = 0;  // check-box flag: 0 off, -1 on (take the second number of each line)
    // Gate of the conversion command: set by every open command, cleared by every conversion.
    bool masterOpen = false;
    // Set by each conversion; the limits and the derived traces take effect on screen from then.
    bool conversionDone = false;
    // Set by a conversion whose read values had a positive range.
    bool convertedDrawable = false;

    MasterValues rawValues{};
    int rawCount = 0;
    float rawRange = 0.0f;  // peak-to-peak of the offset-corrected values before normalisation

    // The traces' own amplitude is not used: the ranges below are their presence marks, and a
    // trace is drawn only while its range is positive.
    SpectrumTrace convertedTrace;
    // The field axis of convertedTrace (its first and last point are the master file's), where
    // the spectrometer's file it was converted from carried one; empty for a text file.
    std::optional<importers::FieldAxis> convertedAxis;
    // The microwave frequency (MHz) of that file, where it carried one.
    std::optional<double> convertedFrequencyMHz;
    float amplitudeFactor = 0.0f;  // rawRange of the conversion that produced convertedTrace
    SpectrumTrace secondDerivativeTrace;
    float secondDerivativeRange = 0.0f;
    SpectrumTrace integralTrace;
    float integralRange = 0.0f;

    int leftLimit = 1;
    int rightLimit = kConvertedPoints;
    int filterWidth = 1;    // the smoothing sums 2 filterWidth - 1 points
    int lastHalfWidth = 0;  // filterWidth - 1 of the last smoothing that ran

    // Work copy of the resampling, so that no conversion allocates.
    MasterValues resampleScratch{};
};

// True while a master file is open: a text file, or a spectrometer's file read at its opening.
inline bool hasOpenMaster(const ConverterState& state) {
    return state.openMaster.has_value() || state.openMeasured.has_value();
}

// Why an operation refused to run; the state is then unchanged unless the operation says
// otherwise.
enum class ConverterRefusal {
    none,
    cannotOpen,        // the master file does not exist or cannot be read
    noMasterOpen,      // the conversion needs a freshly opened master file (silently refused)
    nothingToRead,     // the last open command left no file open: no value can be read
    badLineTooEarly,   // a data line that is not a number before the 21st value
    rangeTooLarge,     // the values span more than single precision holds
    countOutOfRange,   // fewer than 20 or more than 9999 values (the 1000 Hz tone)
    filterDoesNotFit,  // filterWidth outside 1 ... 512
    limitsNotUsable,   // the integral and the straightening need two different limits in 1 ... 1024
};
const char* describe(ConverterRefusal refusal);

}  // namespace epr::converter
