#include "importers/measured_spectrum.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "importers/file_signatures.hpp"
#include "importers/format_table.hpp"
#include "importers/measured_file.hpp"
#include "importers/sweep_axis.hpp"
#include "importers/text_table_reader.hpp"

namespace epr::importers {

namespace {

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
    if (const MeasuredFormat* format = formatOfExtension(path)) {
        return readSpectrometerFile(*format, path);
    }
    const FileContent content = readMeasuredFile(path);
    if (!content.bytes) {
        return {std::nullopt, content.reason,
                content.tooLarge ? FileKind::tooLarge : FileKind::cannotOpen};
    }
    const std::string_view start = std::string_view(*content.bytes).substr(0, kSignatureBytes);
    if (const MeasuredFormat* format = formatOfContent(start)) {
        return readSpectrometerFile(*format, path);
    }
    if (auto unsupported = unsupportedFormat(start)) {
        return {std::nullopt, std::move(*unsupported), FileKind::unsupported};
    }
    // Text tables come last: they take whatever the others do not.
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
