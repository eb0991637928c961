#include "importers/measured_spectrum.hpp"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "importers/bes3t_reader.hpp"
#include "importers/esp_reader.hpp"
#include "importers/file_signatures.hpp"
#include "importers/measured_file.hpp"
#include "importers/sweep_axis.hpp"
#include "importers/text_table_reader.hpp"

namespace epr::importers {

namespace {

// One format the readers know: the extensions (lower case) that name its files, a test of the
// content for files of other extensions, and its reader.
struct MeasuredFormat {
    std::string_view name;
    std::array<std::string_view, 2> extensions;
    bool (*recognises)(std::string_view start);
    ImportResult (*read)(const std::filesystem::path& path);
};

// Text tables come last: they take whatever the others do not.
constexpr std::array kFormats = {
    MeasuredFormat{"BES3T", {"dsc", "dta"}, looksLikeBes3tDescriptor, readBes3tFiles},
    MeasuredFormat{"ESP", {"par", "spc"}, looksLikeEspParameters, readEspFiles},
};

// Enough of a file's start for the content tests.
constexpr std::size_t kRecognisedBytes = 4096;

ImportResult readSpectrometerFile(const MeasuredFormat& format, const std::filesystem::path& path) {
    // The file named comes first: a pair is looked for only beside a file that is there.
    if (struct stat status{}; ::stat(path.c_str(), &status) != 0) {
        return {std::nullopt, std::string(format.name) + ": " + std::strerror(errno),
                FileKind::spectrometer};
    }
    ImportResult result = format.read(path);
    result.kind = FileKind::spectrometer;
    return result;
}

ImportResult readAnyFormat(const std::filesystem::path& path, const TextReadOptions& options) {
    const std::string extension = lowerExtension(path);
    for (const MeasuredFormat& format : kFormats) {
        if (extension == format.extensions[0] || extension == format.extensions[1]) {
            return readSpectrometerFile(format, path);
        }
    }
    const FileContent content = readMeasuredFile(path);
    if (!content.bytes) {
        return {std::nullopt, content.reason,
                content.tooLarge ? FileKind::tooLarge : FileKind::cannotOpen};
    }
    const std::string_view start = std::string_view(*content.bytes).substr(0, kRecognisedBytes);
    for (const MeasuredFormat& format : kFormats) {
        if (format.recognises(start)) {
            return readSpectrometerFile(format, path);
        }
    }
    if (auto unsupported = unsupportedFormat(path, start)) {
        return {std::nullopt, std::move(*unsupported), FileKind::unsupported};
    }
    return readTextTable(*content.bytes, options);
}

}  // namespace

ImportResult readMeasuredSpectrum(const std::filesystem::path& path,
                                  const TextReadOptions& options) {
    ImportResult result = readAnyFormat(path, options);
    if (result.spectrum) {
        settleAxis(*result.spectrum);
    }
    return result;
}

}  // namespace epr::importers
