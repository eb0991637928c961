#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "integerspin/doublet_parameters.hpp"
#include "platform/dialog_procedure.hpp"
#include "platform/file_dialog.hpp"
#include "shell/field_axis.hpp"
#include "shell/field_axis_table.hpp"
#include "shell/figure.hpp"
#include "shell/figure_export.hpp"
#include "shell/plot.hpp"
#include "shell/progress.hpp"

namespace epr::integerspin {

// The zero line lies halfway between the dialog's lower edge and this fraction of the screen
// height, higher than in the other programs, so that the normal-mode trace has room below it;
// the tick axis stays where every program has it.
inline constexpr float kDunmerrowZeroFraction = 0.8f;
static_assert(std::bit_cast<std::uint32_t>(kDunmerrowZeroFraction) == 0x3F4CCCCDu);

inline constexpr platform::Colour kParallelColour{255, 0, 0};
inline constexpr platform::Colour kNormalColour{185, 0, 0};
inline constexpr platform::Colour kParallelMeasuredColour{0, 255, 0};
inline constexpr platform::Colour kNormalMeasuredColour{0, 185, 0};

// Why the simulated spectra of `p` are flat, where the parameters tell (empty: no reason known):
// the window's status line and the batch command say it.
std::string dunmerrowFlatReason(const DoubletParameters& p);

// Dunmerrow's dialog procedure: owns the parameter record, reads every field on its own
// notifications, runs the dual-mode simulation on command 1, loads one measured spectrum and
// stores one simulated spectrum per mode, and paints all four traces. The menu entries "Converged
// powder average" and "Textbook intensity law" set the orientation average and the intensity law
// and, once spectra are shown, compute them again.
class DunmerrowDialog final : public platform::DialogProcedure {
  public:
    DunmerrowDialog();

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
    // The plot's traces with their field axis, as "Store with field axis..." and --out-xy write
    // them: both simulated modes and each measured trace over its own values.
    AxisTable axisTable() const;

    DoubletParameters& parameters() { return *parameters_; }
    // Where the batch watches a computation's progress (its bar on a terminal).
    void watchProgress(Progress watcher) { watcher_ = std::move(watcher); }
    const DoubletParameters& parameters() const { return *parameters_; }
    const PlotFrame& plotFrame() const { return plotFrame_; }
    const platform::FileDialogSettings& fileDialogSettings() const { return fileDialogs_; }

  private:
    // File > New: every field, box and bar back to its start value (traces and files stay).
    void writeStartFields(platform::DialogHost& host);
    void simulate(platform::DialogHost& host);
    void loadMeasured(platform::DialogHost& host, SpectrumTrace& trace, int& length);

    std::unique_ptr<DoubletParameters> parameters_;
    Progress watcher_;
    // Both measured files share the point count, but each is drawn only over its own values.
    int parallelMeasuredLength_ = 0;
    int normalMeasuredLength_ = 0;
    PlotFrame plotFrame_;
    FieldLabelSwitch fieldLabels_;
    FigureExport figureExport_;
    platform::FileDialogSettings fileDialogs_;
    bool computed_ = false;  // spectra are shown: choosing the average computes them again
};

}  // namespace epr::integerspin
