#include "fitpanel/fit_panel_settings.hpp"

#include <charconv>
#include <sstream>

namespace epr::fitpanel {

namespace {

int checkedIndex(const platform::PanelHost& panel, int first, int last) {
    for (int id = first; id <= last; ++id) {
        if (panel.isChecked(id)) {
            return id - first;
        }
    }
    return -1;
}

template <class Entry>
const Entry* named(const std::vector<Entry>& entries, const std::string& name) {
    for (const auto& entry : entries) {
        if constexpr (requires { entry.name; }) {
            if (entry.name == name) {
                return &entry;
            }
        } else if (entry.first == name) {
            return &entry;
        }
    }
    return nullptr;
}

// A field's text on one line of its own, its tabs and line ends made spaces.
std::string oneField(std::string text) {
    for (char& c : text) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

std::optional<int> smallInteger(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < -1 || value > 99) {
        return std::nullopt;
    }
    return value;
}

std::vector<std::string> tabFields(std::string_view text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab = text.find('\t'); tab != std::string_view::npos;
         tab = text.find('\t', start)) {
        fields.emplace_back(text.substr(start, tab - start));
        start = tab + 1;
    }
    fields.emplace_back(text.substr(start));
    return fields;
}

}  // namespace

std::string settingsText(const FitPanelSettings& settings) {
    std::string text;
    text += "method " + std::to_string(settings.method) + "\n";
    text += "baseline " + std::to_string(settings.baseline) + "\n";
    text += "spectra " + std::to_string(settings.spectra) + "\n";
    text += std::string("experimental ") + (settings.experimentalShown ? "1" : "0") + "\n";
    text += "includeLow " + oneField(settings.includeLow) + "\n";
    text += "includeHigh " + oneField(settings.includeHigh) + "\n";
    for (const FitPanelRowSettings& row : settings.rows) {
        text += "row " + oneField(row.name) + "\t" + (row.varied ? "1" : "0") + "\t" +
                oneField(row.lower) + "\t" + oneField(row.upper) + "\t" + oneField(row.tie) + "\n";
    }
    return text;
}

std::optional<FitPanelSettings> settingsFromText(std::string_view text) {
    FitPanelSettings settings;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t space = line.find(' ');
        const std::string_view key = line.substr(0, space);
        const std::string_view value =
            space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        if (key == "method" || key == "baseline" || key == "spectra") {
            const auto number = smallInteger(value);
            if (!number) {
                return std::nullopt;
            }
            (key == "method"     ? settings.method
             : key == "baseline" ? settings.baseline
                                 : settings.spectra) = *number;
        } else if (key == "experimental") {
            settings.experimentalShown = value == "1";
        } else if (key == "includeLow") {
            settings.includeLow = std::string(value);
        } else if (key == "includeHigh") {
            settings.includeHigh = std::string(value);
        } else if (key == "row") {
            const std::vector<std::string> fields = tabFields(value);
            if (fields.size() != 5 || fields[0].empty()) {
                return std::nullopt;
            }
            settings.rows.push_back({fields[0], fields[1] == "1", fields[2], fields[3], fields[4]});
        }
    }
    return settings;
}

FitPanelSettings readSettings(const platform::PanelHost& panel, const FitPanelLayout& layout) {
    FitPanelSettings settings;
    for (std::size_t r = 0; r < layout.rowCount(); ++r) {
        settings.rows.push_back({layout.rowName(r), panel.isChecked(rowControl(r, kVaryBox)),
                                 panel.text(rowControl(r, kLowerField)),
                                 panel.text(rowControl(r, kUpperField)),
                                 panel.text(rowControl(r, kTieField))});
    }
    settings.method = checkedIndex(panel, kFirstMethod, kLastMethod);
    settings.baseline = checkedIndex(panel, kFirstBaseline, kLastBaseline);
    settings.includeLow = panel.text(kIncludeLow);
    settings.includeHigh = panel.text(kIncludeHigh);
    settings.spectra = checkedIndex(panel, kFirstSpectra, kLastSpectra);
    settings.experimentalShown = panel.isChecked(kExperimentalBox);
    return settings;
}

void applySettings(platform::PanelHost& panel, const FitPanelLayout& layout,
                   const FitPanelSettings& settings) {
    for (std::size_t r = 0; r < layout.rowCount(); ++r) {
        const FitPanelRowSettings* row = named(settings.rows, layout.rowName(r));
        if (row == nullptr) {
            continue;
        }
        panel.setChecked(rowControl(r, kVaryBox), row->varied);
        panel.setText(rowControl(r, kLowerField), row->lower);
        panel.setText(rowControl(r, kUpperField), row->upper);
        panel.setText(rowControl(r, kTieField), row->tie);
    }
    if (settings.method >= 0 && settings.method <= kLastMethod - kFirstMethod) {
        panel.checkRadioButton(kFirstMethod, kLastMethod, kFirstMethod + settings.method);
    }
    if (settings.baseline >= 0 && settings.baseline <= kLastBaseline - kFirstBaseline) {
        panel.checkRadioButton(kFirstBaseline, kLastBaseline, kFirstBaseline + settings.baseline);
    }
    if (!settings.includeLow.empty() && !settings.includeHigh.empty()) {
        panel.setText(kIncludeLow, settings.includeLow);
        panel.setText(kIncludeHigh, settings.includeHigh);
    }
    if (settings.spectra >= 0 && settings.spectra <= kLastSpectra - kFirstSpectra &&
        panel.isChecked(kFirstSpectra) + panel.isChecked(kFirstSpectra + 1) +
                panel.isChecked(kLastSpectra) >
            0) {
        panel.checkRadioButton(kFirstSpectra, kLastSpectra, kFirstSpectra + settings.spectra);
    }
}

FitPanelTexts readTexts(const platform::PanelHost& panel, const FitPanelLayout& layout) {
    FitPanelTexts texts;
    for (std::size_t r = 0; r < layout.rowCount(); ++r) {
        texts.starts.emplace_back(layout.rowName(r), panel.text(rowControl(r, kStartField)));
        texts.results.emplace_back(layout.rowName(r), panel.text(rowControl(r, kResultLabel)));
    }
    texts.status = panel.text(kStatusLabel);
    texts.rounded = panel.text(kRoundedLabel);
    return texts;
}

void applyTexts(platform::PanelHost& panel, const FitPanelLayout& layout,
                const FitPanelTexts& texts) {
    for (std::size_t r = 0; r < layout.rowCount(); ++r) {
        if (const auto* start = named(texts.starts, layout.rowName(r))) {
            panel.setText(rowControl(r, kStartField), start->second);
        }
        if (const auto* result = named(texts.results, layout.rowName(r))) {
            panel.setText(rowControl(r, kResultLabel), result->second);
        }
    }
    panel.setText(kStatusLabel, texts.status);
    panel.setText(kRoundedLabel, texts.rounded);
}

}  // namespace epr::fitpanel
