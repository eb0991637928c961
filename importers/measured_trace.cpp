#include "importers/measured_trace.hpp"

#include <algorithm>
#include <cmath>

#include "importers/suite_trace.hpp"
#include "shell/spectrum_file.hpp"

namespace epr::importers {

namespace {

bool isFinite(const FieldAxis& axis) {
    return std::isfinite(axis.firstGauss) && std::isfinite(axis.lastGauss);
}

}  // namespace

MeasuredTrace readMeasuredTrace(const std::filesystem::path& path, int maxPoints,
                                const TextReadOptions& options) {
    MeasuredTrace trace;
    ImportResult reading = readMeasuredSpectrum(path, options);
    if (!reading.spectrum) {
        // A text file the readers do not take keeps being read as it always was.
        trace.source = reading.spectrometerFile ? MeasuredTrace::Source::refused
                                                : MeasuredTrace::Source::suiteText;
        trace.reason = reading.reason;
        return trace;
    }
    MeasuredSpectrum& spectrum = *reading.spectrum;
    SuiteValues suite = suiteTraceValues(spectrum.values, maxPoints);
    if (suite.values.empty()) {
        trace.reason = suite.reason;
        return trace;
    }
    trace.source = MeasuredTrace::Source::measured;
    trace.values = std::move(suite.values);
    trace.format = spectrum.format;
    trace.headLines = std::move(spectrum.headLines);
    if (spectrum.axis && isFinite(*spectrum.axis) &&
        spectrum.axis->firstGauss != spectrum.axis->lastGauss) {
        FieldAxis axis = *spectrum.axis;
        if (axis.firstGauss > axis.lastGauss) {
            std::reverse(trace.values.begin(), trace.values.end());
            std::swap(axis.firstGauss, axis.lastGauss);
        }
        trace.sweep.axis = axis;
    }
    if (spectrum.frequencyMHz && std::isfinite(*spectrum.frequencyMHz) &&
        *spectrum.frequencyMHz > 0.0) {
        trace.sweep.frequencyMHz = spectrum.frequencyMHz;
    }
    return trace;
}

MeasuredLoad loadMeasuredSpectrumFile(const std::filesystem::path& path, SpectrumTrace& trace,
                                      int& pointCount) {
    const MeasuredTrace reading = readMeasuredTrace(path);
    MeasuredLoad load;
    switch (reading.source) {
        case MeasuredTrace::Source::refused:
            load.refusal = reading.reason;
            return load;
        case MeasuredTrace::Source::suiteText: {
            load.format = "suite text";
            const SpectrumRefusal refusal = loadSpectrumFile(path, trace, pointCount);
            if (refusal != SpectrumRefusal::none) {
                load.refusal = describe(refusal);
            }
            return load;
        }
        case MeasuredTrace::Source::measured:
            break;
    }
    const SpectrumRefusal refusal =
        acceptExperimentalSpectrum(SpectrumReading{reading.values, false}, trace, pointCount);
    if (refusal != SpectrumRefusal::none) {
        load.refusal = describe(refusal);
        return load;
    }
    load.sweep = reading.sweep;
    load.format = reading.format;
    return load;
}

}  // namespace epr::importers
