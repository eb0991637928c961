#include "python/reading.hpp"

#include <memory>

#include "batch/batch.hpp"
#include "shell/reason_text.hpp"
#include "shell/spectrum_file.hpp"

namespace epr::python {

namespace {

[[noreturn]] void refuse(const std::filesystem::path& path, std::string_view reason) {
    throw batch::UsageError(cannotLoadText(path.string(), reason));
}

// A file of one value per line, read as every program reads it; the values as stored.
ReadSpectrum readSuiteText(const std::filesystem::path& path) {
    const std::optional<SpectrumReading> reading = readSpectrumFile(path);
    if (!reading) {
        refuse(path, describe(SpectrumRefusal::cannotOpen));
    }
    // The experimental spectrum's rules say whether the reading is a spectrum; their scaled
    // copy is not what is given back.
    const auto scratch = std::make_unique<SpectrumTrace>();
    int points = 0;
    if (const SpectrumRefusal refusal = acceptExperimentalSpectrum(*reading, *scratch, points);
        refusal != SpectrumRefusal::none) {
        refuse(path, describe(refusal));
    }
    ReadSpectrum spectrum;
    spectrum.values.assign(reading->values.begin(), reading->values.end());
    spectrum.format = "suite text";
    return spectrum;
}

}  // namespace

ReadSpectrum readSpectrum(const std::filesystem::path& path) {
    importers::ImportResult result = importers::readMeasuredSpectrum(path);
    if (!result.spectrum) {
        if (result.kind == importers::FileKind::otherText) {
            return readSuiteText(path);
        }
        refuse(path, result.reason);
    }
    importers::MeasuredSpectrum& measured = *result.spectrum;
    ReadSpectrum spectrum;
    spectrum.values = std::move(measured.values);
    spectrum.axis = measured.axis;
    spectrum.frequencyMHz = measured.frequencyMHz;
    spectrum.format = std::move(measured.format);
    spectrum.warnings = std::move(measured.warnings);
    return spectrum;
}

}  // namespace epr::python
