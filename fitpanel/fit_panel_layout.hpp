#pragma once

// The Fit panel's template, made from the program's continuous parameters: one row each (tick
// box with the name, start, lower and upper bound, the parameter it is tied to, the fitted value
// with its uncertainty), then the method, the baseline, the included field range, the buttons and
// the status lines.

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
inline constexpr int kStatusLabel = 1141;   // running: rms and simulations; ended: the result
inline constexpr int kRoundedLabel = 1142;  // after Accept: the rms of the rounded values

struct PanelRow {
    std::string name;
    std::string unit;
};

// Owns the texts and controls the template points at.
class FitPanelLayout {
  public:
    FitPanelLayout(std::string_view program, std::span<const PanelRow> rows);
    const platform::PanelDescription& description() const { return description_; }

  private:
    std::string_view keep(std::string text);
    void add(platform::ControlTemplate control) { controls_.push_back(control); }

    std::deque<std::string> texts_;
    std::vector<platform::ControlTemplate> controls_;
    platform::PanelDescription description_;
};

}  // namespace epr::fitpanel
