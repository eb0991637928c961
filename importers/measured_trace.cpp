#include "importers/measured_trace.hpp"

#include <cmath>

#include "importers/suite_trace.hpp"
#include "shell/spectrum_file.hpp"

namespace epr::importers {

MeasuredTrace readMeasuredTrace(const std::filesystem::path& path, int maxPoints,
                                const TextReadOptions& options) {
    MeasuredTrace trace;
    ImportResult reading = readMeasuredSpectrum(path, options);
    if (!reading.spectrum) {
        // Text that is no table keeps being read as it always was (and a file that cannot be
        // opened is refused by that reader as always); every other refusal, the size limit's
        // among them, is final.
        const bool suiteReads =
            reading.kind == FileKind::otherText || reading.kind == FileKind::cannotOpen;
        trace.source =
            suiteReads ? MeasuredTrace::Source::suiteText : MeasuredTrace::Source::refused;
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
    trace.warnings = std::move(spectrum.warnings);
    // The readers give the axis rising and usable, or none.
    trace.sweep.axis = spectrum.axis;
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
    load.warnings = reading.warnings;
    return load;
}

}  // namespace epr::importers
