#include "platform/settings_store.hpp"

#include <charconv>
#include <cstdio>
#include <system_error>

namespace epr::platform {

namespace {

std::string folderKey(const FileDialogSettings& settings) {
    return "folders/" + settings.rememberAs;
}

std::optional<double> numberAt(const SettingsStore& store, std::string_view key, double low,
                               double high) {
    const auto text = store.value(key);
    if (!text) {
        return std::nullopt;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size() || !(value >= low) ||
        !(value <= high)) {
        return std::nullopt;
    }
    return value;
}

std::string numberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

}  // namespace

std::optional<std::filesystem::path> rememberedFolder(const SettingsStore& store,
                                                      const FileDialogSettings& settings) {
    const auto folder = store.value(folderKey(settings));
    std::error_code error;
    if (!folder || folder->empty() || !std::filesystem::path(*folder).is_absolute() ||
        !std::filesystem::is_directory(*folder, error)) {
        return std::nullopt;
    }
    return std::filesystem::path(*folder);
}

void rememberFolder(SettingsStore& store, const FileDialogSettings& settings,
                    const std::string& chosen) {
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::absolute(std::filesystem::path(chosen), error).parent_path();
    if (!error && !folder.empty()) {
        store.setValue(folderKey(settings), folder.string());
    }
}

FigureOptions rememberedFigureOptions(const SettingsStore& store, FigureOptions options) {
    if (const auto unit = store.value("figure/unit")) {
        if (*unit == "G" || *unit == "mT") {
            options.unit = *unit == "G" ? FigureUnit::gauss : FigureUnit::millitesla;
        }
    }
    if (const auto gScale = store.value("figure/gScale")) {
        if (*gScale == "on" || *gScale == "off") {
            options.gScale = *gScale == "on";
        }
    }
    options.widthMm = numberAt(store, "figure/widthMm", kSmallestFigureMm, kLargestFigureMm)
                          .value_or(options.widthMm);
    options.heightMm = numberAt(store, "figure/heightMm", kSmallestFigureMm, kLargestFigureMm)
                           .value_or(options.heightMm);
    if (const auto dpi = numberAt(store, "figure/dpi", kSmallestFigureDpi, kLargestFigureDpi);
        dpi && *dpi == static_cast<int>(*dpi)) {
        options.dpi = static_cast<int>(*dpi);
    }
    return options;
}

void rememberFigureOptions(SettingsStore& store, const FigureOptions& options) {
    store.setValue("figure/unit", options.unit == FigureUnit::gauss ? "G" : "mT");
    store.setValue("figure/gScale", options.gScale ? "on" : "off");
    store.setValue("figure/widthMm", numberText(options.widthMm));
    store.setValue("figure/heightMm", numberText(options.heightMm));
    store.setValue("figure/dpi", std::to_string(options.dpi));
}

}  // namespace epr::platform
