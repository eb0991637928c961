#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "editor/editor_state.hpp"
#include "editor/spectrum_pair.hpp"
#include "platform/dialog_procedure.hpp"
#include "platform/file_dialog.hpp"
#include "shell/field_axis.hpp"
#include "shell/field_axis_table.hpp"
#include "shell/figure.hpp"
#include "shell/figure_export.hpp"
#include "shell/plot.hpp"

namespace epr::editor {

// Hobbelin's open and save dialogs name their one filter without a blank before the parenthesis.
inline constexpr std::string_view kHobbelinFileFilter = "bio EPR data files(*.*)";

inline constexpr platform::Pen kSlavePen{{0, 255, 0}, 1, platform::PenStyle::dashed};
inline constexpr platform::Pen kMasterPen{{0, 185, 0}, 1, platform::PenStyle::solid};
inline constexpr platform::Pen kDifferencePen{{255, 0, 0}, 2, platform::PenStyle::solid};
inline constexpr platform::Pen kIntegralPen{{0, 0, 0}, 2, platform::PenStyle::solid};

// The marker lines over the plot, each one pixel wide.
enum class Marker { cursor, left, right };
inline constexpr int kMarkerWidth = 1;

// Hobbelin's dialog procedure: owns the editor's record; reads A and B through the open dialog,
// exchanges, adjusts, subtracts and stores them, integrates between the limits and reads out g
// at the cursor; moves the three marker lines; paints B, A, the difference and the integral,
// each only while it exists.
class HobbelinDialog final : public platform::DialogProcedure {
  public:
    HobbelinDialog();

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
    // The plot's traces on the MASTER sweep, as "Store with field axis..." and --out-xy write
    // them: A, B, the difference and the integral, each while it exists.
    AxisTable axisTable() const;

    EditorState& parameters() { return *state_; }
    const EditorState& parameters() const { return *state_; }
    const PlotFrame& plotFrame() const { return plotFrame_; }
    const platform::FileDialogSettings& fileDialogSettings() const { return fileDialogs_; }
    // Why the last button sounded the tone; none when it did not.
    EditorRefusal lastRefusal() const { return lastRefusal_; }
    // Why the last spectrometer's file of Get A or Get B was refused (notReadable).
    const std::string& lastReadReason() const { return lastReadReason_; }
    // What the last file of Get A or Get B left out (an axis the boxes cannot show), one line
    // each; the status line shows them.
    const std::vector<std::string>& lastReadWarnings() const { return lastReadWarnings_; }
    // The column a marker stands in now.
    int markerColumn(Marker marker) const { return markerX_[index(marker)]; }

  private:
    static std::size_t index(Marker marker) { return static_cast<std::size_t>(marker); }
    void refuse(platform::DialogHost& host, EditorRefusal refusal);
    // Sounds the tone for a refusal; true when the operation ran.
    bool ran(platform::DialogHost& host, EditorRefusal refusal);
    void getMaster(platform::DialogHost& host);
    void getSlave(platform::DialogHost& host);
    void storeDifferenceCommand(platform::DialogHost& host);
    // A marker box reported its number: the point it stands for, or nothing.
    std::optional<int> pointInBox(const platform::DialogHost& host, int box) const;
    void moveMarker(platform::DialogHost& host, Marker marker, int point);
    void showGValue(platform::DialogHost& host);
    // The axis and frequency a measured file carries, into the MASTER or SLAVE boxes as typed.
    void writeFileSweep(platform::DialogHost& host, SpectrumFileReading& reading, int frequencyBox,
                        int fieldMinBox, int fieldMaxBox);
    void writeSweep(platform::DialogHost& host, const SweepSettings& sweep, int frequencyBox,
                    int fieldMinBox, int fieldMaxBox);

    std::unique_ptr<EditorState> state_;
    PlotFrame plotFrame_;
    FieldLabelSwitch fieldLabels_;
    FigureExport figureExport_;
    platform::FileDialogSettings fileDialogs_;
    std::array<int, 3> markerX_{};
    EditorRefusal lastRefusal_ = EditorRefusal::none;
    std::string lastReadReason_;
    std::vector<std::string> lastReadWarnings_;
};

}  // namespace epr::editor
