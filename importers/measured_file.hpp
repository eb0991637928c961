#pragma once

// Reading a measured spectrum's files from disk, and finding the second file of a pair (BES3T
// descriptor and data, ESP parameters and data) beside the first.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace epr::importers {

// The extension of `path` without its dot, in lower case ("dsc" for NAME.DSC).
std::string lowerExtension(const std::filesystem::path& path);

// The file beside `path` with the same stem and the extension `extension` in any case (NAME.DTA
// or NAME.dta for "dta"), or nothing when there is none.
std::optional<std::filesystem::path> findCompanion(const std::filesystem::path& path,
                                                   std::string_view extension);

struct FileContent {
    std::optional<std::string> bytes;
    std::string reason;     // why it could not be read
    bool tooLarge = false;  // refused for its size
};
// The whole file, refused when it cannot be read or is larger than kMaxMeasuredFileBytes.
FileContent readMeasuredFile(const std::filesystem::path& path);

}  // namespace epr::importers
