#include "shell/figure_export.hpp"

#include <cmath>

#include "shell/field_axis.hpp"
#include "shell/file_commands.hpp"
#include "shell/spectrum_file.hpp"

namespace epr {

platform::FigureOptions windowFigureOptions(platform::FigureFormat format) {
    platform::FigureOptions options;
    options.format = format;
    options.unit = platform::FigureUnit::gauss;
    options.gScale = true;
    return options;
}

platform::FileDialogSettings figureFileDialogs() {
    platform::FileDialogSettings settings;
    settings.filterDescription = "Figures: SVG, PDF or PNG";
    settings.filterPattern = "*.svg *.pdf *.png";
    settings.defaultExtension = "svg";
    return settings;
}

bool FigureExport::command(platform::DialogHost& host, int id,
                           platform::DialogProcedure& procedure) {
    if (id != kExportFigureCommand) {
        return false;
    }
    const auto chosen = host.chooseFile(platform::FileDialogKind::save, dialogs_);
    if (!chosen) {
        return true;
    }
    const auto format = platform::figureFormatOf(*chosen);
    if (!format) {
        errorBeep(host);
        return true;
    }
    const platform::FigureOptions options = windowFigureOptions(*format);
    bool drawn = false;
    const auto bytes = host.renderFigure(
        options, [&](platform::Canvas& canvas) { drawn = procedure.drawFigure(canvas, options); });
    // The chooser refused an existing name; the store refuses one made since.
    if (!bytes || !drawn || storeTextFile(*chosen, *bytes, false) != StoreFailure::none) {
        errorBeep(host);
    }
    return true;
}

std::string captionValue(std::string_view name, double value, std::string_view unit) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6g", std::isfinite(value) ? value : 0.0);
    std::string text = std::string(name) + " " + buffer;
    if (unit == "gauss") {
        text += " G";
    } else if (!unit.empty()) {
        text += " " + std::string(unit);
    }
    return text;
}

}  // namespace epr
