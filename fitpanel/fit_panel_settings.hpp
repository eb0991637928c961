#pragma once

// What a person set in the Fit panel, read from it and written back into it by parameter name:
// kept while the panel is shown again with its sweep's rows folded or unfolded, and what the
// user's settings store keeps between runs (FitWindow::saveSettings / restoreSettings).

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fitpanel/fit_panel_layout.hpp"
#include "platform/panel.hpp"

namespace epr::fitpanel {

struct FitPanelRowSettings {
    std::string name;
    bool varied = false;
    std::string lower;
    std::string upper;
    std::string tie;
};

// The ticks, bounds, ties, method, baseline, field range and spectra.
struct FitPanelSettings {
    std::vector<FitPanelRowSettings> rows;
    int method = 2;  // the radio buttons' order: simplex, BOBYQA, Levenberg-Marquardt, global
    int baseline = 0;
    std::string includeLow;
    std::string includeHigh;
    int spectra = -1;  // first, second, both; -1: as loaded
    bool experimentalShown = false;
};

// What the panel shows beside them: the starts, the results and the status lines.
struct FitPanelTexts {
    std::vector<std::pair<std::string, std::string>> starts;  // by name
    std::vector<std::pair<std::string, std::string>> results;
    std::string status;
    std::string rounded;
};

// Where the user's settings store keeps a program's Fit panel settings.
inline constexpr std::string_view kFitPanelSettingsKey = "fit/panel";

// The settings as the store keeps them: one line per setting ("method 3"), a row as
// "row NAME<tab>1<tab>LOWER<tab>UPPER<tab>TIE"; tabs and line ends in a field become spaces.
std::string settingsText(const FitPanelSettings& settings);
// Read back from settingsText's form; unknown lines are skipped (a later version's), and a
// line that does not parse leaves nothing read (the panel then opens with its defaults).
std::optional<FitPanelSettings> settingsFromText(std::string_view text);

FitPanelSettings readSettings(const platform::PanelHost& panel, const FitPanelLayout& layout);
// Rows the layout does not have are left out; the others keep what they show.
void applySettings(platform::PanelHost& panel, const FitPanelLayout& layout,
                   const FitPanelSettings& settings);
FitPanelTexts readTexts(const platform::PanelHost& panel, const FitPanelLayout& layout);
void applyTexts(platform::PanelHost& panel, const FitPanelLayout& layout,
                const FitPanelTexts& texts);

}  // namespace epr::fitpanel
