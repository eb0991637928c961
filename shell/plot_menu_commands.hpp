#pragma once

// The menu commands every program window shares, taken before its own: the frame's (Exit,
// Info, About, ...), the field labels' switch, "Store with field axis..." and "Export Figure...".

#include <functional>

#include "platform/dialog_procedure.hpp"
#include "platform/file_dialog.hpp"
#include "platform/host.hpp"
#include "shell/field_axis.hpp"
#include "shell/field_axis_table.hpp"
#include "shell/figure_export.hpp"

namespace epr {

// True when `id` was one of them (and it has been carried out); `table` gives the traces
// beside their axis for the store, asked only when it is chosen.
bool handlePlotMenuCommand(platform::DialogHost& host, int id, platform::DialogProcedure& procedure,
                           FieldLabelSwitch& labels, FigureExport& figure,
                           platform::FileDialogSettings& fileDialogs,
                           const std::function<AxisTable()>& table);

}  // namespace epr
