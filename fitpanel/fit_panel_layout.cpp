#include "fitpanel/fit_panel_layout.hpp"

#include <algorithm>

namespace epr::fitpanel {

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogRect;
namespace style = platform::style;

// Dialog units.
constexpr int kMargin = 7;
constexpr int kRowHeight = 13;
constexpr int kFieldHeight = 11;
constexpr int kNameWidth = 78;
constexpr int kNumberWidth = 44;
constexpr int kTieWidth = 40;
constexpr int kResultWidth = 110;
constexpr int kGap = 4;
// Rows per column of parameters; more parameters take further columns.
constexpr std::size_t kRowsPerColumn = 30;
constexpr int kColumnWidth =
    kNameWidth + 3 * (kNumberWidth + kGap) + kTieWidth + kGap + kResultWidth + 2 * kGap;

}  // namespace

std::string_view FitPanelLayout::keep(std::string text) {
    texts_.push_back(std::move(text));
    return texts_.back();
}

FitPanelLayout::FitPanelLayout(std::string_view program, std::span<const PanelRow> rows) {
    const std::size_t columns =
        std::max<std::size_t>(1, (rows.size() + kRowsPerColumn - 1) / kRowsPerColumn);
    const std::size_t rowsShown = std::min(rows.size(), kRowsPerColumn);
    int y = kMargin;
    for (std::size_t c = 0; c < columns; ++c) {
        int x = kMargin + static_cast<int>(c) * kColumnWidth;
        const auto heading = [&](std::string_view text, int width) {
            add({platform::kStaticId, ControlKind::label, text, {x, y, width, 9}});
            x += width + kGap;
        };
        heading("Vary", kNameWidth);
        heading("Start", kNumberWidth);
        heading("Lower", kNumberWidth);
        heading("Upper", kNumberWidth);
        heading("Tied to", kTieWidth);
        heading("Fitted \xC2\xB1 1\xCF\x83", kResultWidth);
    }
    y += kRowHeight;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::size_t column = r / kRowsPerColumn;
        int x = kMargin + static_cast<int>(column) * kColumnWidth;
        const int rowY = y + static_cast<int>(r % kRowsPerColumn) * kRowHeight;
        const std::string_view name = keep(rows[r].name);
        const std::string_view caption =
            rows[r].unit.empty() ? name : keep(rows[r].name + " (" + rows[r].unit + ")");
        add({rowControl(r, kVaryBox), ControlKind::checkBox, caption,
             DialogRect{x, rowY, kNameWidth, kFieldHeight}, style::none, name});
        x += kNameWidth + kGap;
        for (const int offset : {kStartField, kLowerField, kUpperField}) {
            add({rowControl(r, offset), ControlKind::edit, "",
                 DialogRect{x, rowY, kNumberWidth, kFieldHeight}, style::none, name});
            x += kNumberWidth + kGap;
        }
        add({rowControl(r, kTieField), ControlKind::edit, "",
             DialogRect{x, rowY, kTieWidth, kFieldHeight}, style::none, name});
        x += kTieWidth + kGap;
        add({rowControl(r, kResultLabel), ControlKind::label, "",
             DialogRect{x, rowY + 1, kResultWidth, kFieldHeight}, style::none, name});
    }
    y += static_cast<int>(rowsShown) * kRowHeight + kGap;
    add({platform::kStaticId, ControlKind::separator, "",
         DialogRect{kMargin, y, static_cast<int>(columns) * kColumnWidth - kGap, 2}});
    y += 2 * kGap;

    int x = kMargin;
    add({platform::kStaticId, ControlKind::label, "Method", {x, y + 1, 34, 9}});
    x += 36;
    const std::string_view methods[] = {"Simplex", "BOBYQA", "Levenberg-Marquardt", "Global"};
    const int methodWidths[] = {42, 42, 84, 38};
    for (int m = 0; m < 4; ++m) {
        add({kFirstMethod + m, ControlKind::radioButton, methods[m],
             DialogRect{x, y, methodWidths[m], kFieldHeight},
             m == 0 ? style::groupStart : style::none});
        x += methodWidths[m] + kGap;
    }
    y += kRowHeight;
    x = kMargin;
    add({platform::kStaticId, ControlKind::label, "Baseline", {x, y + 1, 34, 9}});
    x += 36;
    const std::string_view baselines[] = {"None", "Constant", "Linear"};
    for (int b = 0; b < 3; ++b) {
        add({kFirstBaseline + b, ControlKind::radioButton, baselines[b],
             DialogRect{x, y, 46, kFieldHeight}, b == 0 ? style::groupStart : style::none});
        x += 46 + kGap;
    }
    y += kRowHeight;
    x = kMargin;
    add({platform::kStaticId, ControlKind::label, "Fit the fields from", {x, y + 1, 70, 9}});
    x += 72;
    add({kIncludeLow, ControlKind::edit, "", {x, y, kNumberWidth, kFieldHeight}});
    x += kNumberWidth + kGap;
    add({platform::kStaticId, ControlKind::label, "to", {x, y + 1, 10, 9}});
    x += 12;
    add({kIncludeHigh, ControlKind::edit, "", {x, y, kNumberWidth, kFieldHeight}});
    x += kNumberWidth + kGap;
    add({platform::kStaticId, ControlKind::label, "G", {x, y + 1, 10, 9}});
    y += kRowHeight + kGap;

    x = kMargin;
    const std::pair<int, std::string_view> buttons[] = {{kStartButton, "Start"},
                                                        {kStopButton, "Stop"},
                                                        {kAcceptButton, "Accept"},
                                                        {kCloseButton, "Close"}};
    for (const auto& [id, text] : buttons) {
        add({id, ControlKind::pushButton, text, DialogRect{x, y, 50, 14},
             id == kStartButton ? style::defaultButton : style::none});
        x += 50 + kGap;
    }
    y += 14 + kGap;
    const int width = static_cast<int>(columns) * kColumnWidth - kGap;
    add({kStatusLabel, ControlKind::label, "", DialogRect{kMargin, y, width, 9}});
    y += 11;
    add({kRoundedLabel, ControlKind::label, "", DialogRect{kMargin, y, width, 9}});
    y += 11 + kMargin;

    description_.dialog.resourceId = 0;
    description_.dialog.caption = keep("Fit \xE2\x80\x94 " + std::string(program));
    description_.dialog.width = kMargin + width + kMargin;
    description_.dialog.height = y;
    description_.dialog.controls = controls_;
}

}  // namespace epr::fitpanel
