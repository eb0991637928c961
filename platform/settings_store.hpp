#pragma once

// What a program window remembers between runs (the last folder of each file chooser, the
// window's geometry, Export Figure's options, the Fit panel's choices): texts by key, kept by
// the host. The desktop programs keep them in one settings file per user (qt_settings.hpp); the
// batch command and the tests keep them in memory only.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/figure_file.hpp"
#include "platform/file_dialog.hpp"

namespace epr::platform {

class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    // The text kept under `key` ("folders/spectra"), or nothing.
    virtual std::optional<std::string> value(std::string_view key) const = 0;
    virtual void setValue(std::string_view key, std::string_view value) = 0;
};

// Settings that live only as long as the program.
class MemorySettings final : public SettingsStore {
  public:
    std::optional<std::string> value(std::string_view key) const override {
        const auto it = values_.find(key);
        return it == values_.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    void setValue(std::string_view key, std::string_view value) override {
        values_.insert_or_assign(std::string(key), std::string(value));
    }
    const std::map<std::string, std::string, std::less<>>& values() const { return values_; }

  private:
    std::map<std::string, std::string, std::less<>> values_;
};

// The folder a chooser opened last time (by its settings' rememberAs), when it still exists.
std::optional<std::filesystem::path> rememberedFolder(const SettingsStore& store,
                                                      const FileDialogSettings& settings);
// Remembers the folder of a chosen file for that chooser.
void rememberFolder(SettingsStore& store, const FileDialogSettings& settings,
                    const std::string& chosen);

// Export Figure's options as last saved (unit, g-scale, size, PNG resolution) over `options`;
// a value missing or outside what a figure may ask for keeps that of `options`.
FigureOptions rememberedFigureOptions(const SettingsStore& store, FigureOptions options);
void rememberFigureOptions(SettingsStore& store, const FigureOptions& options);

}  // namespace epr::platform
