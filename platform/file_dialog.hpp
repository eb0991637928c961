#pragma once

#include <string>

namespace epr::platform {

inline constexpr std::size_t kFileNameCapacity = 255;  // characters of a chosen file name

// The settings the open and the save dialog share, kept for the whole run.
struct FileDialogSettings {
    std::string filterDescription;  // the one filter entry shown
    std::string filterPattern = "*.*";
    std::string defaultExtension = "txt";  // appended to a name typed without extension
    // The last name chosen in either dialog, offered by the next one (at most 255 characters).
    std::string fileName;
};

enum class FileDialogKind {
    open,
    save,  // an existing name is refused by the store, so the dialog asks no replace question
};

}  // namespace epr::platform
