#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace epr::platform {

inline constexpr std::size_t kFileNameCapacity = 255;  // characters of a chosen file name

// One entry of a dialog's list of filters: "SVG figure", "*.svg", the extension "svg" a name
// typed without one gets while the entry is chosen.
struct FileFilter {
    std::string description;
    std::string pattern;
    std::string extension;
};

// The settings the open and the save dialog share, kept for the whole run.
struct FileDialogSettings {
    std::string filterDescription;  // the one filter entry shown
    std::string filterPattern = "*.*";
    std::string defaultExtension = "txt";  // appended to a name typed without extension
    // The last name chosen in either dialog, offered by the next one (at most 255 characters).
    std::string fileName;
    // When not empty, the dialog lists these in place of the one filter above; the one whose
    // extension is defaultExtension is chosen at first, and choosing one sets defaultExtension.
    std::vector<FileFilter> filters;
    // The name the chooser's last folder is remembered under between runs.
    std::string rememberAs = "spectra";
};

enum class FileDialogKind {
    open,
    save,  // an existing name is refused in the dialog: files are never replaced
};

// What the save dialog says when the chosen name exists; it stays open for another name.
inline std::string existingFileMessage(const std::string& name) {
    return "\"" + std::filesystem::path(name).filename().string() +
           "\" exists. Files are never replaced: choose another name.";
}

inline bool fileExists(const std::string& name) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(name), error);
}

}  // namespace epr::platform
