#include "importers/measured_file.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>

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

std::string tooLarge(const std::filesystem::path& path) {
    return path.filename().string() + " is larger than " +
           std::to_string(kMaxMeasuredFileBytes >> 20) + " MiB";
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
        return {std::nullopt, tooLarge(path), true};
    }
    // Read no further than one byte past the limit: a file that grew since, or whose size the
    // file system does not tell, costs no more than that.
    std::optional<std::ifstream> opened = openRegularFile(path);
    if (error || !opened) {
        return {std::nullopt, path.filename().string() + " cannot be opened"};
    }
    std::ifstream& in = *opened;
    std::string bytes;
    std::array<char, 1 << 16> chunk{};
    while (bytes.size() <= kMaxMeasuredFileBytes) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        if (!in) {
            break;
        }
    }
    if (in.bad()) {
        return {std::nullopt, path.filename().string() + " cannot be opened"};
    }
    if (bytes.size() > kMaxMeasuredFileBytes) {
        return {std::nullopt, tooLarge(path), true};
    }
    return {std::move(bytes), {}};
}

}  // namespace epr::importers
