#pragma once

// Bringing a measured spectrum to the suite's traces: at most 1024 single-precision values,
// more points brought down by the converter's resampling rule, and the whole conversion that the
// converter applies to a master file.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "importers/measured_spectrum.hpp"
#include "shell/spectrum_trace.hpp"

namespace epr::importers {

struct SuiteValues {
    std::vector<float> values;  // empty when refused
    std::string reason;         // why refused
};

// The values as a trace of the suite holds them: more than `maxPoints` values are resampled to
// `maxPoints` by the converter's rule (through the power-of-two multiple below the count, then
// halved), fewer keep their count; otherwise as stored. Refused when there are no values, or
// when a value or the values' peak-to-peak lies beyond single precision (so that removing the
// offset and normalising in single precision stays finite).
SuiteValues suiteTraceValues(std::span<const double> values, int maxPoints = kTraceCapacity);

// A conversion takes at least this many values, as the converter does.
inline constexpr int kMinConvertedSourcePoints = 20;
// The largest number of points a conversion writes.
inline constexpr int kMaxConvertedPoints = 1 << 20;

struct ConvertOptions {
    int points = kTraceCapacity;  // 2 ... kMaxConvertedPoints
    TextReadOptions text;
};

struct ConvertedSpectrum {
    std::vector<float> values;      // `points` values of peak-to-peak 1; empty when refused
    std::string text;               // the values as the suite's spectrum text file
    double amplitude = 0.0;         // peak-to-peak after the offset removal, before normalising
    int sourcePoints = 0;           // the number of values the file holds
    std::optional<FieldAxis> axis;  // the file's field axis
    std::optional<double> frequencyMHz;  // the file's microwave frequency
    std::string format;
    std::vector<std::string> warnings;  // what the reading left out, one line each
    std::string reason;                 // why refused
};

// The converter's conversion, computed in double: the first value's offset removed, normalised
// to a peak-to-peak of 1, resampled to `points` by the converter's rule (up from fewer values,
// down through the power-of-two multiple from more) and normalised again. The ends of the axis
// are kept by the resampling, so the file's axis stands for the converted values too.
ConvertedSpectrum convertSpectrum(const MeasuredSpectrum& spectrum, int points = kTraceCapacity);

// Reads any measured spectrum file and converts it, in rising field as a trace holds it.
ConvertedSpectrum convertSpectrumFile(const std::filesystem::path& path,
                                      const ConvertOptions& options = {});

}  // namespace epr::importers
