#pragma once

// What every fuzz target checks of a reading: each number it gives is finite, and so is every
// number that the suite's trace and the conversion make of it. Anything else aborts, so that
// libFuzzer keeps the input.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>
#include <span>
#include <string_view>

#include "importers/measured_spectrum.hpp"
#include "importers/suite_trace.hpp"

namespace epr::fuzz {

inline void requireFinite(double value, const char* what) {
    if (!std::isfinite(value)) {
        std::fprintf(stderr, "not finite: %s\n", what);
        std::abort();
    }
}

template <typename Real>
void requireAllFinite(std::span<const Real> values, const char* what) {
    for (const Real v : values) {
        requireFinite(static_cast<double>(v), what);
    }
}

// Checks a reading and what the suite makes of it.
inline void checkReading(const importers::ImportResult& result) {
    if (!result.spectrum) {
        if (result.reason.empty()) {
            std::fprintf(stderr, "refused without a reason\n");
            std::abort();
        }
        return;
    }
    const importers::MeasuredSpectrum& spectrum = *result.spectrum;
    requireAllFinite(std::span<const double>(spectrum.values), "value");
    if (spectrum.axis) {
        requireFinite(spectrum.axis->firstGauss, "first field");
        requireFinite(spectrum.axis->lastGauss, "last field");
    }
    if (spectrum.frequencyMHz) {
        requireFinite(*spectrum.frequencyMHz, "frequency");
    }
    const importers::SuiteValues trace = importers::suiteTraceValues(spectrum.values);
    requireAllFinite(std::span<const float>(trace.values), "trace value");
    const importers::ConvertedSpectrum converted = importers::convertSpectrum(spectrum, 64);
    requireAllFinite(std::span<const float>(converted.values), "converted value");
    requireFinite(converted.amplitude, "amplitude");
}

// A file of this process's own for the readers that take a path: in memory (/dev/shm) where
// there is one, so that writing each input costs little; removed when the process ends.
class ScratchFile {
  public:
    explicit ScratchFile(std::string_view name) {
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::is_directory("/dev/shm", error)
                                                 ? std::filesystem::path("/dev/shm")
                                                 : std::filesystem::temp_directory_path();
        path_ = folder / ("epr-fuzz-" + std::to_string(::getpid()) + "-" + std::string(name));
    }
    ~ScratchFile() {
        std::error_code error;
        std::filesystem::remove(path_, error);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Replaces the file's content with `text` and returns its path.
    const std::filesystem::path& hold(std::string_view text) const {
        std::ofstream(path_, std::ios::binary | std::ios::trunc)
            .write(text.data(), static_cast<std::streamsize>(text.size()));
        return path_;
    }

  private:
    std::filesystem::path path_;
};

// The two files of a pair in one input: a 16-bit little-endian length, that many bytes of the
// parameter text, and the data file's bytes after it.
struct FilePair {
    std::string_view text;
    std::string_view data;
};

inline FilePair splitPair(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    if (size < 2) {
        return {input, {}};
    }
    const std::size_t length =
        std::min<std::size_t>(bytes[0] | (std::size_t{bytes[1]} << 8), size - 2);
    return {input.substr(2, length), input.substr(2 + length)};
}

}  // namespace epr::fuzz
