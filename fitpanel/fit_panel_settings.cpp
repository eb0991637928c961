#include "fitpanel/fit_panel_settings.hpp"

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

}  // namespace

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
