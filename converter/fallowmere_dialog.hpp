#pragma once

#include <memory>
#include <optional>

#include "converter/converter_state.hpp"
#include "platform/dialog_procedure.hpp"
#include "platform/file_dialog.hpp"
#include "shell/field_axis.hpp"
#include "shell/field_axis_table.hpp"
#include "shell/figure.hpp"
#include "shell/figure_export.hpp"
#include "shell/plot.hpp"

namespace epr::converter {

inline constexpr platform::Colour kConvertedColour{0, 0, 0};
inline constexpr platform::Colour kSecondDerivativeColour{0, 255, 0};
inline constexpr platform::Colour kIntegralColour{255, 0, 0};
// A limit marker is an inverted column of this width from the dialog's lower edge to the bottom
// of the main window.
inline constexpr int kMarkerWidth = 1;

// Fallowmere's dialog procedure: owns the converter's record, shows the head lines of the
// opened master file, converts it to 1024 points, derives the second derivative and the first
// integral, straightens the converted trace, stores the three traces, moves the limit markers
// and paints the converted trace black, the second derivative green and the integral red.
class FallowmereDialog final : public platform::DialogProcedure {
  public:
    FallowmereDialog();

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
    // The converted and derived traces with their axis, as "Store with field axis..." and
    // --out-xy write them: the master file's field axis where it carried one, else point numbers.
    AxisTable axisTable() const;

    ConverterState& parameters() { return *state_; }
    const ConverterState& parameters() const { return *state_; }
    const PlotFrame& plotFrame() const { return plotFrame_; }
    const platform::FileDialogSettings& fileDialogSettings() const { return fileDialogs_; }
    // Why the last conversion, derivative, integral or straightening was refused (none when it
    // ran); the window gives only the tone, the batch names the reason.
    ConverterRefusal lastRefusal() const { return lastRefusal_; }

  private:
    // File > New: every field, box and bar back to its start value (traces and files stay).
    void writeStartFields(platform::DialogHost& host);
    struct Marker {
        int x = 0;  // the column inverted now (0 after every paint: the two at 0 cancel)
    };

    void openMaster(platform::DialogHost& host);
    void convert(platform::DialogHost& host);
    void readLimitBox(platform::DialogHost& host, int id);
    void moveMarker(platform::DialogHost& host, Marker& marker, int index);
    // Sounds the tone of a refused command and keeps the reason; true when it ran.
    bool ran(platform::DialogHost& host, ConverterRefusal refusal);

    std::unique_ptr<ConverterState> state_;
    PlotFrame plotFrame_;
    FieldLabelSwitch fieldLabels_;
    FigureExport figureExport_;
    platform::FileDialogSettings fileDialogs_;
    Marker leftMarker_;
    Marker rightMarker_;
    ConverterRefusal lastRefusal_ = ConverterRefusal::none;
};

}  // namespace epr::converter
