#pragma once

// The user's settings file: one for all the programs, in the XDG configuration folder
// ($XDG_CONFIG_HOME, else ~/.config) as eprsuite/settings.conf, each program's keys in a group
// of its name. Never in the working folder: without an absolute configuration folder the
// settings stay in memory.

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/settings_store.hpp"

namespace epr::platform {

std::optional<std::filesystem::path> userSettingsFile();

// The program's settings in that file, or in memory when there is no such folder.
std::shared_ptr<SettingsStore> userSettings(std::string_view program);

}  // namespace epr::platform
