#include "importers/measured_file.hpp"

#include <algorithm>
#include <cctype>

#include "importers/measured_spectrum.hpp"
#include "shell/spectrum_file.hpp"

namespace epr::importers {

namespace {

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string upperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

std::string lowerExtension(const std::filesystem::path& path) {
    const std::string extension = path.extension().string();
    return lowerCase(extension.empty() ? extension : extension.substr(1));
}

std::optional<std::filesystem::path> findCompanion(const std::filesystem::path& path,
                                                   std::string_view extension) {
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    const std::string stem = path.stem().string();
    // The two spellings a spectrometer writes come first; any other case is found by the scan.
    const std::string lower(lowerCase(std::string(extension)));
    for (const std::string& candidate : {stem + "." + lower, stem + "." + upperCase(lower)}) {
        std::error_code error;
        if (std::filesystem::is_regular_file(folder / candidate, error)) {
            return folder / candidate;
        }
    }
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const auto& other = entry.path();
        if (other.stem().string() == stem && lowerExtension(other) == lower &&
            entry.is_regular_file(error)) {
            return other;
        }
    }
    return std::nullopt;
}

FileContent readMeasuredFile(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size > kMaxMeasuredFileBytes) {
        return {std::nullopt, path.filename().string() + " is larger than " +
                                  std::to_string(kMaxMeasuredFileBytes >> 20) + " MiB"};
    }
    auto bytes = readWholeFile(path);
    if (!bytes) {
        return {std::nullopt, path.filename().string() + " cannot be opened"};
    }
    return {std::move(bytes), {}};
}

}  // namespace epr::importers
