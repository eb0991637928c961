#pragma once

// "Export Figure..." in a program window: a small panel of the figure's options (unit, g-scale,
// size, PNG resolution), then the save chooser (SVG, PDF or PNG by the name's extension), then
// the figure of what the plot shows, drawn by the host's own paint devices and stored beside,
// then linked into place, never replacing a file.

#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/dialog_procedure.hpp"
#include "platform/figure_file.hpp"
#include "platform/file_dialog.hpp"
#include "platform/host.hpp"
#include "platform/panel.hpp"
#include "shell/parameter_description.hpp"

namespace epr {

// The window's figure at first: gauss, the g-scale on, 160 x 100 mm, PNG at 300 dpi.
platform::FigureOptions windowFigureOptions(platform::FigureFormat format);

// The save chooser's settings for figures: the filters SVG, PDF and PNG, SVG at first; a name
// without extension gets the chosen filter's.
platform::FileDialogSettings figureFileDialogs();

// The panel's controls.
inline constexpr int kFigureGaussRadio = 1;
inline constexpr int kFigureMilliteslaRadio = 2;
inline constexpr int kFigureGScaleBox = 3;
inline constexpr int kFigureWidthEdit = 4;
inline constexpr int kFigureHeightEdit = 5;
inline constexpr int kFigureDpiEdit = 6;
inline constexpr int kFigureSaveButton = 7;
inline constexpr int kFigureCancelButton = 8;
const platform::PanelDescription& figurePanelDescription();

// The menu command in a dialog and its panel, with the chooser's settings of its own; the
// options chosen last are offered again.
class FigureExport final : public platform::PanelProcedure {
  public:
    // True when `id` was the menu entry (kExportFigureCommand): opens the panel (once).
    bool command(platform::DialogHost& host, int id, platform::DialogProcedure& procedure);

    // The panel: "Save..." reads the options, asks for the file and writes `procedure`'s figure
    // there, then closes the panel. A value outside what a figure may ask for, a name of
    // another format, a figure the host cannot draw or a file that cannot be stored sounds the
    // error tone and leaves the panel open; a cancelled chooser leaves it open too.
    void init(platform::PanelHost& panel) override;
    void command(platform::PanelHost& panel, int id, platform::Notification notification) override;
    void closed() override { panel_ = nullptr; }

  private:
    void save(platform::PanelHost& panel);

    platform::FileDialogSettings dialogs_ = figureFileDialogs();
    platform::FigureOptions options_ = windowFigureOptions(platform::FigureFormat::svg);
    platform::DialogHost* host_ = nullptr;
    platform::DialogProcedure* procedure_ = nullptr;
    platform::PanelHost* panel_ = nullptr;
};

// "name value unit" (six significant digits; gauss written G), a caption's key parameter.
std::string captionValue(std::string_view name, double value, std::string_view unit);

// A parameter named in a caption; one that says only something when it is not 0 (a hyperfine
// splitting) is left out at 0.
struct CaptionItem {
    CaptionItem(const char* parameter) : name(parameter) {}  // a name alone is an item
    CaptionItem(std::string_view parameter, bool onlyWhenNonZero)
        : name(parameter), whenNonZero(onlyWhenNonZero) {}
    std::string_view name;
    bool whenNonZero = false;
};
inline CaptionItem nonZero(std::string_view name) {
    return {name, true};
}

// The caption's key parameters from the program's descriptions, joined by ", ". An item the
// table does not describe is UnknownParameter: a caption never drops a name silently.
template <class Record>
std::string parameterCaption(std::span<const ParameterDescription<Record>> table,
                             const Record& record, std::span<const CaptionItem> items) {
    std::string caption;
    for (const CaptionItem& item : items) {
        const auto& parameter = requireParameter(table, item.name);
        if (item.whenNonZero && parameter.get(record) == 0.0) {
            continue;
        }
        if (!caption.empty()) {
            caption += ", ";
        }
        caption += captionValue(item.name, parameter.get(record), parameter.unit);
    }
    return caption;
}
template <class Record>
std::string parameterCaption(std::span<const ParameterDescription<Record>> table,
                             const Record& record, std::initializer_list<CaptionItem> items) {
    return parameterCaption(table, record,
                            std::span<const CaptionItem>(items.begin(), items.size()));
}

}  // namespace epr
