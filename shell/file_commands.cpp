#include "shell/file_commands.hpp"

#include <string>

#include "shell/spectrum_file.hpp"
#include "shell/spectrum_overflow.hpp"

namespace epr {

platform::FileDialogSettings initFileDialogs(std::string_view filterDescription) {
    platform::FileDialogSettings settings;
    settings.filterDescription = std::string(filterDescription);
    return settings;
}

void errorBeep(platform::DialogHost& host) {
    host.tone(kErrorToneHz, kErrorToneMs);
}

void loadExperimentalSpectrum(platform::DialogHost& host,
                              platform::FileDialogSettings& fileDialogSettings,
                              SpectrumTrace& trace, int& pointCount) {
    const auto chosen = host.chooseFile(platform::FileDialogKind::open, fileDialogSettings);
    if (!chosen) {
        errorBeep(host);
        host.requestRepaint();
        return;
    }
    if (loadSpectrumFile(*chosen, trace, pointCount) != SpectrumRefusal::none) {
        errorBeep(host);
        return;
    }
    host.requestRepaint();
}

void storeSimulatedSpectrum(platform::DialogHost& host,
                            platform::FileDialogSettings& fileDialogSettings,
                            const SpectrumTrace& trace, int pointCount) {
    const auto chosen = host.chooseFile(platform::FileDialogKind::save, fileDialogSettings);
    if (!chosen) {
        errorBeep(host);
        return;
    }
    if (storeSpectrumFile(*chosen, trace.first(pointCount)) != StoreFailure::none) {
        errorBeep(host);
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
        errorBeep(host);
        return;
    }
    const auto chosen = host.chooseFile(platform::FileDialogKind::save, fileDialogSettings);
    if (!chosen || storeTextFile(*chosen, text.text) != StoreFailure::none) {
        errorBeep(host);
    }
}

}  // namespace epr
