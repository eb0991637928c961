#pragma once

#include <utility>

#include "shell/progress.hpp"

#include <memory>
#include <optional>
#include <string>

#include "hyperfine/brannock_parameters.hpp"
#include "platform/dialog_procedure.hpp"
#include "platform/file_dialog.hpp"
#include "shell/field_axis.hpp"
#include "shell/field_axis_table.hpp"
#include "shell/figure.hpp"
#include "shell/figure_export.hpp"
#include "shell/plot.hpp"

namespace epr::hyperfine {

// The tone of a spin value that is none of 0, 1/2, ... 9/2.
inline constexpr int kSpinToneHz = 440;
inline constexpr int kSpinToneMs = 20;

// Replaces a spin that is none of 0, 0.5, ... 4.5 by 0 and sounds the spin tone. The field's
// text is left as typed.
void checkSpinValue(platform::DialogHost& host, float& spin);

// Why the simulated spectrum of `p` is flat, where the parameters tell (empty: no reason known):
// the window's status line and the batch command say it.
std::string brannockFlatReason(const BrannockParameters& p);

// Brannock's dialog procedure: owns the parameter record, reads every field on its own
// notifications, runs both components on "Update spectrum" with one progress bar each, and
// paints the traces enlarged and shifted by the two track bars. The menu entry "Converged powder
// average" sets the orientation average and "Exact (matrix) model" the model (showing the
// nuclear g fields with it); once a spectrum is shown, either computes it again.
class BrannockDialog final : public platform::DialogProcedure {
  public:
    BrannockDialog();

    void init(platform::DialogHost& host) override;
    bool command(platform::DialogHost& host, int id, platform::Notification notification) override;
    bool scroll(platform::DialogHost& host, int id) override;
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

    // Shows the record's menu settings: the check marks of the orientation average and the
    // model, and the nuclear g fields only the exact model reads.
    void showSettings(platform::DialogHost& host);

    BrannockParameters& parameters() { return *parameters_; }
    const BrannockParameters& parameters() const { return *parameters_; }
    const PlotFrame& plotFrame() const { return plotFrame_; }

    // Also tells `watcher` how far each computation has come (the batch's progress bar).
    void watchProgress(Progress watcher) { watcher_ = std::move(watcher); }

  private:
    // File > New: every field, box and bar back to its start value (traces and files stay).
    void writeStartFields(platform::DialogHost& host);
    Progress watcher_;
    void updateSpectrumWithProgress(platform::DialogHost& host);
    void resetDisplay(platform::DialogHost& host);

    std::unique_ptr<BrannockParameters> parameters_;  // large: traces and the line-shape table
    PlotFrame plotFrame_;
    FieldLabelSwitch fieldLabels_;
    FigureExport figureExport_;
    platform::FileDialogSettings fileDialogs_;
    bool computed_ = false;  // a spectrum is shown: choosing the average computes it again
};

}  // namespace epr::hyperfine
