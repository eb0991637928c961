#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/dialog_procedure.hpp"
#include "platform/file_dialog.hpp"
#include "rhombic/powder_kernel.hpp"
#include "shell/field_axis.hpp"
#include "shell/field_axis_table.hpp"
#include "shell/figure.hpp"
#include "shell/figure_export.hpp"
#include "shell/plot.hpp"
#include "shell/progress.hpp"

namespace epr::rhombic {

// Pellion's dialog procedure: owns the parameter record, reads every field on its own
// notifications, runs the powder simulation on command 1 and paints both traces. The menu entry
// "Converged powder average" sets the orientation average and, once a spectrum is shown,
// computes it again.
// What the dialog does when a simulation stops on the abort flag: by default the process ends at
// once with status 0, as the abort command has always done.
using AbortHandler = void (*)();
[[noreturn]] void endProcessOnAbort();

// Why the simulated spectrum of `p` is flat, where the parameters tell (empty: no reason known):
// the window's status line and the batch command say it.
std::string pellionFlatReason(const PowderParameters& p);

class PellionDialog final : public platform::DialogProcedure {
  public:
    explicit PellionDialog(AbortHandler onAbort = endProcessOnAbort);

    void init(platform::DialogHost& host) override;
    bool command(platform::DialogHost& host, int id, platform::Notification notification) override;
    int openFileCommand() const override;
    void paint(platform::DialogHost& host, platform::Canvas& canvas) override;
    // The figure of what the plot shows ("Export Figure..." and --figure).
    bool drawFigure(platform::Canvas& canvas, const platform::FigureOptions& options) override;
    FigureContent figureContent() const;
    // The status line reads the field, g and the traces under the mouse.
    void mouseOverPlot(platform::DialogHost& host,
                       std::optional<platform::PlotPoint> point) override;
    // The plot's traces with their field axis, as "Store with field axis..." writes them.
    AxisTable axisTable() const;

    PowderParameters& parameters() { return *parameters_; }
    const PowderParameters& parameters() const { return *parameters_; }
    const PlotFrame& plotFrame() const { return plotFrame_; }
    const platform::FileDialogSettings& fileDialogSettings() const { return fileDialogs_; }

    // The abort command has arrived since init: every computation from now on stops at its first
    // line inside the sweep.
    bool abortRequested() const { return abortRequested_; }

    // Also tells `watcher` how far each computation has come (the batch's progress bar).
    void watchProgress(Progress watcher) { watcher_ = std::move(watcher); }

  private:
    void simulate(platform::DialogHost& host);

    Progress watcher_;
    std::unique_ptr<PowderParameters> parameters_;  // large: holds the traces
    PlotFrame plotFrame_;
    FieldLabelSwitch fieldLabels_;
    FigureExport figureExport_;
    platform::FileDialogSettings fileDialogs_;
    AbortHandler onAbort_;
    bool computed_ = false;        // a spectrum is shown: choosing the average computes it again
    bool abortRequested_ = false;  // cleared only by init
};

}  // namespace epr::rhombic
