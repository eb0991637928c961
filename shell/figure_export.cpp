#include "shell/figure_export.hpp"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "shell/field_axis.hpp"
#include "shell/file_commands.hpp"
#include "shell/reason_text.hpp"
#include "shell/spectrum_file.hpp"

namespace epr {

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
namespace style = platform::style;

// Dialog units.
constexpr int kLeft = 7;
constexpr int kFieldLeft = 92;
constexpr int kRow = 15;
constexpr int kLabelWidth = 82;
constexpr int kFieldWidth = 40;
constexpr int kHeight = 11;

constexpr ControlTemplate kPanelControls[] = {
    {platform::kStaticId, ControlKind::label, "Field unit:", {kLeft, 9, kLabelWidth, 9}},
    {kFigureGaussRadio, ControlKind::radioButton, "G", {kFieldLeft, 7, 26, kHeight}},
    {kFigureMilliteslaRadio, ControlKind::radioButton, "mT", {kFieldLeft + 30, 7, 30, kHeight}},
    {kFigureGScaleBox,
     ControlKind::checkBox,
     "g-values along the top",
     {kLeft, 7 + kRow, 140, kHeight}},
    {platform::kStaticId, ControlKind::label, "Width (mm):", {kLeft, 9 + 2 * kRow, kLabelWidth, 9}},
    {kFigureWidthEdit, ControlKind::edit, "", {kFieldLeft, 7 + 2 * kRow, kFieldWidth, kHeight}},
    {platform::kStaticId,
     ControlKind::label,
     "Height (mm):",
     {kLeft, 9 + 3 * kRow, kLabelWidth, 9}},
    {kFigureHeightEdit, ControlKind::edit, "", {kFieldLeft, 7 + 3 * kRow, kFieldWidth, kHeight}},
    {platform::kStaticId,
     ControlKind::label,
     "PNG resolution (dpi):",
     {kLeft, 9 + 4 * kRow, kLabelWidth, 9}},
    {kFigureDpiEdit, ControlKind::edit, "", {kFieldLeft, 7 + 4 * kRow, kFieldWidth, kHeight}},
    {kFigureSaveButton,
     ControlKind::pushButton,
     "Save...",
     {kLeft, 10 + 5 * kRow, 55, 14},
     style::defaultButton},
    {kFigureCancelButton, ControlKind::pushButton, "Cancel", {kLeft + 62, 10 + 5 * kRow, 55, 14}},
};

std::string numberText(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// A number typed into a field, blanks around it allowed; nothing for anything else.
std::optional<double> typedNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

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
    settings.rememberAs = "figures";
    settings.filters = {{"SVG figure", "*.svg", "svg"},
                        {"PDF figure", "*.pdf", "pdf"},
                        {"PNG picture", "*.png", "png"}};
    return settings;
}

const platform::PanelDescription& figurePanelDescription() {
    static const platform::PanelDescription description{{.resourceId = 0,
                                                         .caption = "Export Figure",
                                                         .width = 160,
                                                         .height = 105,
                                                         .controls = kPanelControls}};
    return description;
}

bool FigureExport::command(platform::DialogHost& host, int id,
                           platform::DialogProcedure& procedure) {
    if (id != kExportFigureCommand) {
        return false;
    }
    if (host_ != &host) {
        panel_ = nullptr;  // a panel of another host (the dialog started again elsewhere)
        // The options saved last, in this run or an earlier one.
        options_ = platform::rememberedFigureOptions(host.settings(), options_);
    }
    host_ = &host;
    procedure_ = &procedure;
    if (panel_ == nullptr || !panel_->isOpen()) {
        panel_ = &host.openPanel(figurePanelDescription(), *this);
    }
    return true;
}

void FigureExport::init(platform::PanelHost& panel) {
    panel.checkRadioButton(
        kFigureGaussRadio, kFigureMilliteslaRadio,
        options_.unit == platform::FigureUnit::gauss ? kFigureGaussRadio : kFigureMilliteslaRadio);
    panel.setChecked(kFigureGScaleBox, options_.gScale);
    panel.setText(kFigureWidthEdit, numberText(options_.widthMm));
    panel.setText(kFigureHeightEdit, numberText(options_.heightMm));
    panel.setText(kFigureDpiEdit, numberText(options_.dpi));
}

void FigureExport::command(platform::PanelHost& panel, int id, platform::Notification) {
    if (id == kFigureCancelButton) {
        panel.close();
    } else if (id == kFigureSaveButton && host_ != nullptr && procedure_ != nullptr) {
        save(panel);
    }
}

void FigureExport::save(platform::PanelHost& panel) {
    platform::DialogHost& host = *host_;
    platform::FigureOptions options = options_;
    options.unit = panel.isChecked(kFigureMilliteslaRadio) ? platform::FigureUnit::millitesla
                                                           : platform::FigureUnit::gauss;
    options.gScale = panel.isChecked(kFigureGScaleBox);
    const auto width = typedNumber(panel.text(kFigureWidthEdit));
    const auto height = typedNumber(panel.text(kFigureHeightEdit));
    const auto dpi = typedNumber(panel.text(kFigureDpiEdit));
    const auto within = [](const std::optional<double>& value, double low, double high) {
        return value && *value >= low && *value <= high;
    };
    if (!within(width, platform::kSmallestFigureMm, platform::kLargestFigureMm) ||
        !within(height, platform::kSmallestFigureMm, platform::kLargestFigureMm) ||
        !within(dpi, platform::kSmallestFigureDpi, platform::kLargestFigureDpi) ||
        *dpi != std::floor(*dpi)) {
        errorBeep(host, "the figure takes a width and height of " +
                            shortNumber(platform::kSmallestFigureMm) + " to " +
                            shortNumber(platform::kLargestFigureMm) + " mm and a whole " +
                            std::to_string(platform::kSmallestFigureDpi) + " to " +
                            std::to_string(platform::kLargestFigureDpi) + " dpi");
        return;
    }
    options.widthMm = *width;
    options.heightMm = *height;
    options.dpi = static_cast<int>(*dpi);
    options_ = options;
    platform::rememberFigureOptions(host.settings(), options);

    const auto chosen = host.chooseFile(platform::FileDialogKind::save, dialogs_);
    if (!chosen) {
        return;
    }
    const auto format = platform::figureFormatOf(*chosen);
    if (!format) {
        errorBeep(host, cannotStoreText(*chosen, "a figure's name ends in .svg, .pdf or .png"));
        return;
    }
    if (*format == platform::FigureFormat::png &&
        platform::pngSide(options) > platform::kLargestPngSide) {
        errorBeep(host,
                  cannotStoreText(*chosen, "the PNG would be more than " +
                                               shortNumber(platform::kLargestPngSide) +
                                               " pixels a side (give a smaller size or dpi)"));
        return;
    }
    options.format = *format;
    bool drawn = false;
    const auto bytes = host.renderFigure(options, [&](platform::Canvas& canvas) {
        drawn = procedure_->drawFigure(canvas, options);
    });
    // The chooser refused an existing name; the store refuses one made since.
    if (!bytes || !drawn) {
        errorBeep(host, cannotStoreText(*chosen, "the figure cannot be drawn"));
        return;
    }
    if (const StoreOutcome outcome = storeTextFile(*chosen, *bytes, false);
        outcome != StoreFailure::none) {
        errorBeep(host, cannotStoreText(*chosen, describe(outcome)));
        return;
    }
    panel.close();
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
