#include "shell/plot_menu_commands.hpp"

#include "shell/file_commands.hpp"
#include "shell/frame.hpp"

namespace epr {

bool handlePlotMenuCommand(platform::DialogHost& host, int id, platform::DialogProcedure& procedure,
                           FieldLabelSwitch& labels, FigureExport& figure,
                           platform::FileDialogSettings& fileDialogs,
                           const std::function<AxisTable()>& table) {
    if (handleSharedCommand(host, id) || labels.command(host, id)) {
        return true;
    }
    if (id == kStoreFieldAxisCommand) {
        storeAxisTable(host, fileDialogs, table());
        return true;
    }
    return figure.command(host, id, procedure);
}

}  // namespace epr
