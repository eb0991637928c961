#pragma once

// File > Open Session... and Save Session...: the entries, their commands and the file dialogs'
// settings of a session file (shell/session_file.hpp).

#include <string>

#include "platform/file_dialog.hpp"
#include "platform/resources.hpp"
#include "shell/session_file.hpp"

namespace epr {

inline constexpr int kOpenSessionCommand = 30030;
inline constexpr int kSaveSessionCommand = 30031;
inline constexpr platform::ExtraMenuEntry kOpenSessionEntry{"&File", "Open Sess&ion\xE2\x80\xA6",
                                                            kOpenSessionCommand};
inline constexpr platform::ExtraMenuEntry kSaveSessionEntry{"&File", "Save Sessio&n\xE2\x80\xA6",
                                                            kSaveSessionCommand};

inline platform::FileDialogSettings sessionFileDialogs() {
    platform::FileDialogSettings settings;
    settings.filterDescription = "EPR sessions";
    settings.filterPattern = "*." + std::string(kSessionExtension);
    settings.defaultExtension = std::string(kSessionExtension);
    settings.rememberAs = "sessions";
    return settings;
}

}  // namespace epr
