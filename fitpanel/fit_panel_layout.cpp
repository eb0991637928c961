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
constexpr int kRowHeight = 12;
constexpr int kFieldHeight = 11;
constexpr int kShortestName = 78;
constexpr int kNumberWidth = 44;
constexpr int kUnitWidth = 26;
constexpr int kTieWidth = 44;
constexpr int kResultWidth = 124;
constexpr int kGap = 4;
// A tick box's square and the space after it.
constexpr int kBoxWidth = 14;
// Lines (the heading of the sweep's rows among them) per column; more take further columns.
constexpr std::size_t kLinesPerColumn = 30;

}  // namespace

int captionWidth(std::string_view text) {
    // DejaVu Sans Condensed at the dialog's size: about 4 dialog units a character, capitals
    // and wide letters up to 6; counted generously so that no caption is cut.
    int width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) {
            continue;  // inside a UTF-8 character
        }
        width += (c >= 'A' && c <= 'Z') || c == 'm' || c == 'w' || c >= 0x80 ? 6 : 4;
    }
    return width + 2;
}

std::string_view FitPanelLayout::keep(std::string text) {
    texts_.push_back(std::move(text));
    return texts_.back();
}

FitPanelLayout::FitPanelLayout(std::string_view program, const PanelShape& shape) {
    const std::string_view experimentalHeading = "Experimental: sweep and frequency";
    // The lines of the table: a row, or the heading of the experimental rows.
    struct Line {
        const PanelRow* row = nullptr;  // none: the heading
    };
    std::vector<Line> lines;
    int nameWidth = std::max(kShortestName, captionWidth(experimentalHeading) + kBoxWidth);
    for (const auto& row : shape.physical) {
        lines.push_back({&row});
        nameWidth = std::max(nameWidth, captionWidth(row.caption) + kBoxWidth);
    }
    if (!shape.experimental.empty()) {
        lines.push_back({});
        for (const auto& row : shape.experimental) {
            nameWidth = std::max(nameWidth, captionWidth(row.caption) + kBoxWidth);
            if (shape.experimentalShown) {
                lines.push_back({&row});
            }
        }
    }
    const int columnWidth = nameWidth + 3 * (kNumberWidth + kGap) + kUnitWidth + kGap + kTieWidth +
                            kGap + kResultWidth + 2 * kGap;
    const std::size_t columns =
        std::max<std::size_t>(1, (lines.size() + kLinesPerColumn - 1) / kLinesPerColumn);
    const std::size_t linesShown = std::min(lines.size(), kLinesPerColumn);

    int y = kMargin;
    for (std::size_t c = 0; c < columns; ++c) {
        int x = kMargin + static_cast<int>(c) * columnWidth;
        const auto heading = [&](std::string_view text, int width) {
            add({platform::kStaticId, ControlKind::label, text, {x, y, width, 9}});
            x += width + kGap;
        };
        heading("Vary", nameWidth);
        heading("Start", kNumberWidth);
        heading("Lower", kNumberWidth);
        heading("Upper", kNumberWidth);
        heading("Unit", kUnitWidth);
        heading("Tied to", kTieWidth);
        heading("Fitted \xC2\xB1 1\xCF\x83", kResultWidth);
    }
    y += kRowHeight;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        int x = kMargin + static_cast<int>(l / kLinesPerColumn) * columnWidth;
        const int rowY = y + static_cast<int>(l % kLinesPerColumn) * kRowHeight;
        if (lines[l].row == nullptr) {
            add({kExperimentalBox, ControlKind::checkBox, experimentalHeading,
                 DialogRect{x, rowY, nameWidth, kFieldHeight}});
            continue;
        }
        const PanelRow& row = *lines[l].row;
        const std::size_t r = rowNames_.size();
        rowNames_.push_back(row.name);
        const std::string_view name = keep(row.name);
        add({rowControl(r, kVaryBox), ControlKind::checkBox, keep(row.caption),
             DialogRect{x, rowY, nameWidth, kFieldHeight}, style::none, name});
        x += nameWidth + kGap;
        for (const int offset : {kStartField, kLowerField, kUpperField}) {
            add({rowControl(r, offset), ControlKind::edit, "",
                 DialogRect{x, rowY, kNumberWidth, kFieldHeight}, style::none, name});
            x += kNumberWidth + kGap;
        }
        add({rowControl(r, kUnitLabel), ControlKind::label, keep(row.unit),
             DialogRect{x, rowY + 1, kUnitWidth, kFieldHeight}});
        x += kUnitWidth + kGap;
        add({rowControl(r, kTieField), ControlKind::edit, "",
             DialogRect{x, rowY, kTieWidth, kFieldHeight}, style::none, name});
        x += kTieWidth + kGap;
        add({rowControl(r, kResultLabel), ControlKind::label, "",
             DialogRect{x, rowY + 1, kResultWidth, kFieldHeight}, style::none, name});
    }
    y += static_cast<int>(linesShown) * kRowHeight + kGap;
    const int width = static_cast<int>(columns) * columnWidth - kGap;
    add({platform::kStaticId, ControlKind::separator, "", DialogRect{kMargin, y, width, 2}});
    y += 2 * kGap;

    const auto radioLine = [&](std::string_view caption, int firstId,
                               std::span<const std::string_view> choices) {
        int x = kMargin;
        add({platform::kStaticId, ControlKind::label, caption, {x, y + 1, 34, 9}});
        x += 36;
        for (std::size_t k = 0; k < choices.size(); ++k) {
            const int choiceWidth = captionWidth(choices[k]) + kBoxWidth;
            add({firstId + static_cast<int>(k), ControlKind::radioButton, choices[k],
                 DialogRect{x, y, choiceWidth, kFieldHeight},
                 k == 0 ? style::groupStart : style::none});
            x += choiceWidth + kGap;
        }
        y += kRowHeight;
    };
    if (!shape.secondSpectrum.empty()) {
        const std::string_view spectra[] = {shape.firstSpectrum, shape.secondSpectrum, "both"};
        radioLine("Spectra", kFirstSpectra, spectra);
    }
    const std::string_view methods[] = {"Simplex", "BOBYQA", "Levenberg-Marquardt", "Global"};
    radioLine("Method", kFirstMethod, methods);
    const std::string_view baselines[] = {"None", "Constant", "Linear"};
    radioLine("Baseline", kFirstBaseline, baselines);

    int x = kMargin;
    const std::string_view rangeCaption = "Fit the fields from";
    add({platform::kStaticId,
         ControlKind::label,
         rangeCaption,
         {x, y + 1, captionWidth(rangeCaption), 9}});
    x += captionWidth(rangeCaption) + kGap;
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
