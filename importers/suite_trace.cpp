#include "importers/suite_trace.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numerics/resampling.hpp"
#include "shell/spectrum_file.hpp"

namespace epr::importers {

namespace {

constexpr double kFloatMax = static_cast<double>(std::numeric_limits<float>::max());
// Values above this are first scaled down by a power of two, so that differences of two values
// cannot overflow.
constexpr double kLargestUnscaled = 1.0e300;

// Brings the values in place to `target` points by the converter's rule.
void resampleInPlace(std::vector<double>& values, int target) {
    if (values.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return;  // beyond any file the readers take
    }
    const int count = static_cast<int>(values.size());
    if (count == target || count < 2) {
        return;
    }
    std::vector<double> scratch(values.size());
    values.resize(std::max(values.size(), static_cast<std::size_t>(target)));
    numerics::resampleToCount(values, count, target, scratch);
    values.resize(static_cast<std::size_t>(target));
}

double peakToPeak(std::span<const double> values) {
    if (values.empty()) {
        return 0.0;
    }
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return *high - *low;
}

// Divides by the peak-to-peak and returns it; a flat or non-finite range leaves the values.
double normalise(std::span<double> values) {
    const double range = peakToPeak(values);
    if (range > 0.0 && std::isfinite(range)) {
        for (double& v : values) {
            v /= range;
        }
    }
    return range;
}

}  // namespace

SuiteValues suiteTraceValues(std::span<const double> values, int maxPoints) {
    if (values.empty()) {
        return {{}, "no values"};
    }
    if (maxPoints < 2) {
        return {{}, "a trace needs at least 2 points"};
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!(std::fabs(values[i]) <= kFloatMax)) {
            return {{}, "value " + std::to_string(i + 1) + " lies beyond single precision"};
        }
    }
    std::vector<double> work(values.begin(), values.end());
    if (work.size() > static_cast<std::size_t>(maxPoints)) {
        resampleInPlace(work, maxPoints);
    }
    if (!(peakToPeak(work) <= kFloatMax)) {
        return {{}, "the values span more than single precision holds"};
    }
    SuiteValues result;
    result.values.reserve(work.size());
    for (const double v : work) {
        result.values.push_back(static_cast<float>(v));
    }
    return result;
}

ConvertedSpectrum convertSpectrum(const MeasuredSpectrum& spectrum, int points) {
    ConvertedSpectrum converted;
    converted.sourcePoints = static_cast<int>(
        std::min<std::size_t>(spectrum.values.size(), std::numeric_limits<int>::max()));
    converted.axis = spectrum.axis;
    converted.frequencyMHz = spectrum.frequencyMHz;
    converted.format = spectrum.format;
    converted.warnings = spectrum.warnings;
    if (points < 2 || points > kMaxConvertedPoints) {
        converted.reason =
            "the number of points must lie in 2 ... " + std::to_string(kMaxConvertedPoints);
        return converted;
    }
    if (spectrum.values.size() < static_cast<std::size_t>(kMinConvertedSourcePoints)) {
        converted.reason = "the file holds " + std::to_string(spectrum.values.size()) +
                           " values, fewer than the " + std::to_string(kMinConvertedSourcePoints) +
                           " a conversion needs";
        return converted;
    }
    if (std::any_of(spectrum.values.begin(), spectrum.values.end(),
                    [](double v) { return !std::isfinite(v); })) {
        converted.reason = "a value is not a finite number";
        return converted;
    }

    std::vector<double> work = spectrum.values;
    // A power of two changes no digit, and keeps every difference below the overflow.
    double scale = 1.0;
    const double largest = std::fabs(*std::max_element(
        work.begin(), work.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); }));
    while (largest * scale > kLargestUnscaled) {
        scale *= 0x1p-64;
    }
    const double offset = work.front() * scale;
    for (double& v : work) {
        v = v * scale - offset;
    }
    converted.amplitude = std::min(normalise(work) / scale, std::numeric_limits<double>::max());
    resampleInPlace(work, points);
    normalise(work);

    converted.values.reserve(work.size());
    for (const double v : work) {
        converted.values.push_back(static_cast<float>(v));
    }
    converted.text = spectrumFileText(converted.values);
    return converted;
}

ConvertedSpectrum convertSpectrumFile(const std::filesystem::path& path,
                                      const ConvertOptions& options) {
    ImportResult reading = readMeasuredSpectrum(path, options.text);
    if (!reading.spectrum) {
        ConvertedSpectrum refused;
        refused.reason = reading.reason;
        return refused;
    }
    return convertSpectrum(*reading.spectrum, options.points);
}

}  // namespace epr::importers
