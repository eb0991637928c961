#include "shell/file_commands.hpp"

#include <string>

#include "shell/reason_text.hpp"
#include "shell/spectrum_file.hpp"
#include "shell/spectrum_overflow.hpp"
#include "shell/status_line.hpp"

namespace epr {

platform::FileDialogSettings initFileDialogs(std::string_view filterDescription) {
    platform::FileDialogSettings settings;
    settings.filterDescription = std::string(filterDescription);
    return settings;
}

void errorBeep(platform::DialogHost& host, std::string_view reason) {
    toneWithReason(host, kErrorToneHz, kErrorToneMs, reason);
}

void loadExperimentalSpectrum(platform::DialogHost& host,
                              platform::FileDialogSettings& fileDialogSettings,
                              SpectrumTrace& trace, int& pointCount) {
    const auto chosen = host.chooseFile(platform::FileDialogKind::open, fileDialogSettings);
    if (!chosen) {
        errorBeep(host, kNothingLoaded);
        host.requestRepaint();
        return;
    }
    if (const SpectrumRefusal refusal = loadSpectrumFile(*chosen, trace, pointCount);
        refusal != SpectrumRefusal::none) {
        errorBeep(host, cannotLoadText(*chosen, describe(refusal)));
        return;
    }
    host.requestRepaint();
}

void storeSimulatedSpectrum(platform::DialogHost& host,
                            platform::FileDialogSettings& fileDialogSettings,
                            const SpectrumTrace& trace, int pointCount) {
    const auto chosen = host.chooseFile(platform::FileDialogKind::save, fileDialogSettings);
    if (!chosen) {
        errorBeep(host, kNothingStored);
        return;
    }
    if (const StoreOutcome outcome = storeSpectrumFile(*chosen, trace.first(pointCount));
        outcome != StoreFailure::none) {
        errorBeep(host, cannotStoreText(*chosen, describe(outcome)));
        return;
    }
    showAsteriskNotice(host, trace.first(pointCount));
}

void showAsteriskNotice(platform::DialogHost& host, std::span<const float> values) {
    const std::string notice = asteriskNotice(values);
    if (!notice.empty()) {
        host.setStatusText(notice + "; \"Store with field axis...\" stores them in full");
    }
}

void storeAxisTable(platform::DialogHost& host, platform::FileDialogSettings& fileDialogSettings,
                    const AxisTable& table) {
    const AxisTableText text = axisTableText(table);
    if (text.refusal != AxisTableRefusal::none) {
        errorBeep(host, "nothing stored: " + std::string(describe(text.refusal)));
        return;
    }
    // The program's chooser with a filter of its own: a table, not a spectrum file.
    platform::FileDialogSettings tableDialog = fileDialogSettings;
    tableDialog.filterDescription = std::string(kFieldAxisFilterDescription);
    tableDialog.filterPattern = "*.txt";
    tableDialog.defaultExtension = "txt";
    tableDialog.filters.clear();
    const auto chosen = host.chooseFile(platform::FileDialogKind::save, tableDialog);
    if (!chosen) {
        errorBeep(host, kNothingStored);
        return;
    }
    fileDialogSettings.fileName = tableDialog.fileName;
    if (const StoreOutcome outcome = storeTextFile(*chosen, text.text);
        outcome != StoreFailure::none) {
        errorBeep(host, cannotStoreText(*chosen, describe(outcome)));
    }
}

}  // namespace epr
