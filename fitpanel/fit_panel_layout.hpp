#pragma once

// The Fit panel's template, made from the parameters a fit can vary in the program's record as
// it stands: one row each (tick box with the dialog's caption and the batch name, start, lower
// and upper bound of the search, unit, the parameter it is tied to, the fitted value with its
// uncertainty), the physical ones first and the sweep and frequency under an "Experimental"
// heading (folded: its rows left out); then the spectra to fit where the program has two, the
// method, the baseline, the included field range, the buttons and the status lines.

#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/panel.hpp"
#include "platform/resources.hpp"

namespace epr::fitpanel {

// The menu command "Fit…" sends to the window.
inline constexpr int kFitMenuCommand = 40230;

// Row r's controls are kRowBase + kRowStride r + one of the offsets.
inline constexpr int kRowBase = 2000;
inline constexpr int kRowStride = 10;
inline constexpr int kVaryBox = 0;
inline constexpr int kStartField = 1;
inline constexpr int kLowerField = 2;
inline constexpr int kUpperField = 3;
inline constexpr int kTieField = 4;
inline constexpr int kResultLabel = 5;
inline constexpr int kUnitLabel = 6;
constexpr int rowControl(std::size_t row, int offset) {
    return kRowBase + kRowStride * static_cast<int>(row) + offset;
}

// The methods in the order of their radio buttons (simplex, bobyqa, levmar, global).
inline constexpr int kFirstMethod = 1101;
inline constexpr int kLastMethod = 1104;
// The baselines (none, constant, linear).
inline constexpr int kFirstBaseline = 1111;
inline constexpr int kLastBaseline = 1113;
inline constexpr int kIncludeLow = 1121;
inline constexpr int kIncludeHigh = 1122;
inline constexpr int kStartButton = 1131;
inline constexpr int kStopButton = 1132;
inline constexpr int kAcceptButton = 1133;
inline constexpr int kCloseButton = 1134;
inline constexpr int kStatusLabel = 1141;  // running: the stage and the best rms; ended: the result
inline constexpr int kRoundedLabel = 1142;  // after Accept: the rms of the values as shown
// The heading of the sweep and frequency rows: ticked, they are shown.
inline constexpr int kExperimentalBox = 1150;
// The spectra fitted where the program has two: the first, the second, both.
inline constexpr int kFirstSpectra = 1151;
inline constexpr int kLastSpectra = 1153;

struct PanelRow {
    std::string caption;  // the dialog's label with the batch name beside: "g-value Z (gZ)"
    std::string name;
    std::string unit;
};

struct PanelShape {
    std::span<const PanelRow> physical;
    std::span<const PanelRow> experimental;
    bool experimentalShown = false;
    // The names of a program's two spectra ("parallel", "normal"); empty: one spectrum.
    std::string_view firstSpectrum;
    std::string_view secondSpectrum;
};

// The width in dialog units a caption takes in the dialog font, with room to spare.
int captionWidth(std::string_view text);

// Owns the texts and controls the template points at.
class FitPanelLayout {
  public:
    FitPanelLayout(std::string_view program, const PanelShape& shape);
    const platform::PanelDescription& description() const { return description_; }
    // The rows in the order of their ids: the physical ones, then the experimental ones shown.
    std::size_t rowCount() const { return rowNames_.size(); }
    const std::string& rowName(std::size_t row) const { return rowNames_[row]; }

  private:
    std::string_view keep(std::string text);
    void add(platform::ControlTemplate control) { controls_.push_back(control); }

    std::deque<std::string> texts_;
    std::vector<platform::ControlTemplate> controls_;
    std::vector<std::string> rowNames_;
    platform::PanelDescription description_;
};

}  // namespace epr::fitpanel
