#include "platform/qt_settings.hpp"

#include <QSettings>
#include <QString>
#include <cstdlib>

namespace epr::platform {

namespace {

QString qtText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

class FileSettings final : public SettingsStore {
  public:
    FileSettings(const std::filesystem::path& file, std::string_view program)
        : settings_(QString::fromStdString(file.string()), QSettings::IniFormat),
          group_(qtText(program) + "/") {}
    std::optional<std::string> value(std::string_view key) const override {
        const QVariant value = settings_.value(group_ + qtText(key));
        if (!value.isValid()) {
            return std::nullopt;
        }
        return value.toString().toStdString();
    }
    void setValue(std::string_view key, std::string_view value) override {
        settings_.setValue(group_ + qtText(key), qtText(value));
    }

  private:
    mutable QSettings settings_;  // written back when it goes, or when Qt syncs it
    QString group_;
};

std::optional<std::filesystem::path> absoluteFolder(const char* variable,
                                                    std::string_view below = {}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    std::filesystem::path folder(value);
    if (!folder.is_absolute()) {
        return std::nullopt;  // a relative folder would be the working folder's
    }
    return below.empty() ? folder : folder / below;
}

}  // namespace

std::optional<std::filesystem::path> userSettingsFile() {
    auto folder = absoluteFolder("XDG_CONFIG_HOME");
    if (!folder) {
        folder = absoluteFolder("HOME", ".config");
    }
    if (!folder) {
        return std::nullopt;
    }
    return *folder / "eprsuite" / "settings.conf";
}

std::shared_ptr<SettingsStore> userSettings(std::string_view program) {
    if (const auto file = userSettingsFile()) {
        return std::make_shared<FileSettings>(*file, program);
    }
    return std::make_shared<MemorySettings>();
}

}  // namespace epr::platform
