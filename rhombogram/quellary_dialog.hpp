#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "rhombogram/quellary_state.hpp"
#include "shell/background_work.hpp"
#include "simulator/simulator_window.hpp"

namespace epr::rhombogram {

// The filter of Quellary's file dialogs.
inline constexpr std::string_view kQuellaryFileFilter = "bio EPR data files(*.dat)";

// Why the simulated spectrum of `p` is flat, where the parameters tell (empty: no reason known):
// the window's status line and the batch command say it.
std::string quellaryFlatReason(const QuellaryState& p);

// Its traces, commands and caption, for the plot, read-out, figure and field-axis table of the
// shared simulator window (Quellary's own command order stays its own).
const SimulatorDescription<QuellaryState>& quellaryDescription();

// Quellary's dialog procedure: owns the record, steps E/D with the up-down and shows the
// effective g-values of every doublet at once, runs the sum spectrum on a spin choice and on
// "Update Spectrum" and the distributed spectrum with its progress bar, and paints both traces
// over the 1024 points of the sweep. "Options > Exact (matrix) model" sets the model, shows its
// "Boltzmann" group and rewrites the g-value rows.
class QuellaryDialog final : public platform::DialogProcedure {
  public:
    QuellaryDialog();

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
    // What the plot shows now.
    SimulatorScene scene() const;

    // Shows the record's model: its check mark in the menu, and the "Boltzmann" group (D-value
    // and temperature) only with the exact model.
    void showSettings(platform::DialogHost& host);

    // Shows the record's E/D and the g-values for its spin, E/D, g-real and frequency, as the
    // dialog does when one of them changes through its controls. For E/D set on the record.
    void showRhombicityAndGValues(platform::DialogHost& host);

    QuellaryState& parameters() { return *state_; }
    const QuellaryState& parameters() const { return *state_; }
    const PlotFrame& plotFrame() const { return plotFrame_; }
    const platform::FileDialogSettings& fileDialogSettings() const { return fileDialogs_; }

    // Also tells `watcher` how far each computation has come (the batch's progress bar).
    void watchProgress(Progress watcher) { watcher_ = std::move(watcher); }

    // True while a distributed spectrum is being computed off the interface thread.
    bool distributedRunning() const { return work_.running(); }
    // The program ends: a distributed spectrum still running is stopped and waited for.
    void end(platform::DialogHost& host) override;

  private:
    Progress watcher_;
    void showRhombicity(platform::DialogHost& host);
    void showGValues(platform::DialogHost& host);
    void distributedSpectrumWithProgress(platform::DialogHost& host);
    void distributedSpectrumDone(platform::DialogHost& host,
                                 const std::shared_ptr<QuellaryState>& result);
    // A command that replaces the spectrum stops a distributed spectrum still running.
    void stopDistributed();

    std::unique_ptr<QuellaryState> state_;  // large: traces and the line table
    PlotFrame plotFrame_;
    FieldLabelSwitch fieldLabels_;
    FigureExport figureExport_;
    platform::FileDialogSettings fileDialogs_;
    // The distributed spectrum runs on its own copy of the record, so the window stays
    // responsive and its button stops it; last, so that it ends before the record goes.
    BackgroundWork work_;
};

}  // namespace epr::rhombogram
