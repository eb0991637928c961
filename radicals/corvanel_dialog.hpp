#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/dialog_procedure.hpp"
#include "platform/file_dialog.hpp"
#include "radicals/corvanel_state.hpp"
#include "shell/field_axis.hpp"
#include "shell/field_axis_table.hpp"
#include "shell/figure.hpp"
#include "shell/figure_export.hpp"
#include "shell/plot.hpp"

namespace epr::radicals {

// Corvanel's dialog procedure: owns the record, reads every field on its own notifications (a
// spin from the text its up-down wrote into the read-only edit), runs the radical spectrum on
// "Compute Spectrum" and paints the simulated and the measured trace.
// Why the simulated spectrum of `p` is flat, where the parameters tell (empty: no reason known):
// the window's status line and the batch command say it.
std::string corvanelFlatReason(const CorvanelState& p);

class CorvanelDialog final : public platform::DialogProcedure {
  public:
    CorvanelDialog();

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

    CorvanelState& parameters() { return *state_; }
    const CorvanelState& parameters() const { return *state_; }
    const PlotFrame& plotFrame() const { return plotFrame_; }

  private:
    // File > New: every field, box and bar back to its start value (traces and files stay).
    void writeStartFields(platform::DialogHost& host);
    void setUpSpin(platform::DialogHost& host, int upDown);
    bool readSpin(const platform::DialogHost& host, int id);

    std::unique_ptr<CorvanelState> state_;  // large: traces and the line-shape table
    PlotFrame plotFrame_;
    FieldLabelSwitch fieldLabels_;
    FigureExport figureExport_;
    platform::FileDialogSettings fileDialogs_;
};

}  // namespace epr::radicals
