#pragma once

// "Export Figure..." in a program window: the save chooser (SVG, PDF or PNG by the name's
// extension), then the figure of what the plot shows with the window's defaults, drawn by the
// host's own paint devices and stored beside, then linked into place, never replacing a file.

#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/dialog_procedure.hpp"
#include "platform/figure_file.hpp"
#include "platform/file_dialog.hpp"
#include "platform/host.hpp"
#include "shell/parameter_description.hpp"

namespace epr {

// The window's figure: gauss, the g-scale on, 160 x 100 mm, PNG at 300 dpi.
platform::FigureOptions windowFigureOptions(platform::FigureFormat format);

// The save chooser's settings for figures: one filter of the three formats, SVG when the name
// has no extension.
platform::FileDialogSettings figureFileDialogs();

// The menu command in a dialog, with the chooser's settings of its own.
class FigureExport {
  public:
    // True when `id` was the menu entry (kExportFigureCommand): asks for the file and writes
    // `procedure`'s figure there. A cancelled chooser does nothing; a name of another format, a
    // figure the host cannot draw or a file that cannot be stored sounds the error tone.
    bool command(platform::DialogHost& host, int id, platform::DialogProcedure& procedure);

  private:
    platform::FileDialogSettings dialogs_ = figureFileDialogs();
};

// "name value unit" for the named parameters, joined by ", " (the caption's key parameters):
// six significant digits, trailing zeros dropped.
std::string captionValue(std::string_view name, double value, std::string_view unit);

template <class Record>
std::string parameterCaption(std::span<const ParameterDescription<Record>> table,
                             const Record& record, std::initializer_list<std::string_view> names) {
    std::string caption;
    for (const std::string_view name : names) {
        if (const auto* parameter = findParameter(table, name)) {
            if (!caption.empty()) {
                caption += ", ";
            }
            caption += captionValue(name, parameter->get(record), parameter->unit);
        }
    }
    return caption;
}

}  // namespace epr
