// libFuzzer target: a spectrum text file, read as every simulator's "Get Exp File" reads it,
// from memory and from a file, both up to 1024 values.

#include <cstdio>

#include "fuzz/fuzz_checks.hpp"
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
    return 0;
}
