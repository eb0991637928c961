// libFuzzer target: a spectrum text file, read as every simulator's "Get Exp File" reads it,
// from memory and from a file, both up to 1024 values, and the whole "Get Exp File" on the file:
// the format told by the content, the readers, and the suite's reader for what they leave.

#include <cstdio>

#include "fuzz/fuzz_checks.hpp"
#include "importers/measured_trace.hpp"
#include "shell/spectrum_file.hpp"

namespace {

void checkAccepted(const epr::SpectrumReading& reading) {
    epr::SpectrumTrace trace;
    int pointCount = 1024;
    if (epr::acceptExperimentalSpectrum(reading, trace, pointCount) != epr::SpectrumRefusal::none) {
        if (pointCount != 1024) {
            std::fprintf(stderr, "a refusal changed the point count\n");
            std::abort();
        }
        return;
    }
    if (pointCount < 4 || pointCount > 1024) {
        std::fprintf(stderr, "point count %d\n", pointCount);
        std::abort();
    }
    epr::fuzz::requireAllFinite(std::span<const float>(trace.values), "trace value");
    epr::fuzz::requireFinite(trace.amplitude, "amplitude");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const epr::SpectrumReading fromText = epr::readSpectrumText(text);
    if (fromText.values.size() > epr::kTraceCapacity) {
        std::fprintf(stderr, "more values than the trace holds\n");
        std::abort();
    }
    epr::fuzz::requireAllFinite(std::span<const float>(fromText.values), "value");
    checkAccepted(fromText);

    // The file reader reads the same values as the text reader.
    static const epr::fuzz::ScratchFile file("spectrum");
    const auto fromFile = epr::readSpectrumFile(file.hold(text));
    if (!fromFile || fromFile->values != fromText.values ||
        fromFile->stoppedOnBadLine != fromText.stoppedOnBadLine) {
        std::fprintf(stderr, "the file and the text read differently\n");
        std::abort();
    }
    epr::SpectrumTrace trace;
    int pointCount = 1024;
    const auto load = epr::importers::loadMeasuredSpectrumFile(file.hold(text), trace, pointCount);
    if (!load.accepted()) {
        if (pointCount != 1024) {
            std::fprintf(stderr, "a refused file changed the point count\n");
            std::abort();
        }
        return 0;
    }
    if (pointCount < 4 || pointCount > 1024) {
        std::fprintf(stderr, "point count %d\n", pointCount);
        std::abort();
    }
    epr::fuzz::requireAllFinite(std::span<const float>(trace.values), "loaded value");
    epr::fuzz::requireFinite(trace.amplitude, "loaded amplitude");
    if (load.sweep.axis) {
        epr::fuzz::requireFinite(load.sweep.axis->firstGauss, "first field");
        epr::fuzz::requireFinite(load.sweep.axis->lastGauss, "last field");
    }
    if (load.sweep.frequencyMHz) {
        epr::fuzz::requireFinite(*load.sweep.frequencyMHz, "frequency");
    }
    return 0;
}
