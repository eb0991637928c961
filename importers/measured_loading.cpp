#include "importers/measured_loading.hpp"

#include "shell/file_commands.hpp"
#include "shell/reason_text.hpp"

namespace epr::importers {

std::optional<MeasuredSweep> loadMeasuredSpectrum(platform::DialogHost& host,
                                                  platform::FileDialogSettings& fileDialogSettings,
                                                  SpectrumTrace& trace, int& pointCount) {
    const auto chosen = host.chooseFile(platform::FileDialogKind::open, fileDialogSettings);
    if (!chosen) {
        errorBeep(host, kNothingLoaded);
        host.requestRepaint();
        return std::nullopt;
    }
    const MeasuredLoad load = loadMeasuredSpectrumFile(*chosen, trace, pointCount);
    if (!load.accepted()) {
        errorBeep(host, cannotLoadText(*chosen, load.refusal));
        return std::nullopt;
    }
    showReadingWarnings(host, load.warnings);
    host.requestRepaint();
    return load.sweep;
}

void showReadingWarnings(platform::DialogHost& host, const std::vector<std::string>& warnings) {
    if (warnings.empty()) {
        return;
    }
    std::string text = "warning:";
    for (const std::string& warning : warnings) {
        text += " " + warning + ";";
    }
    text.pop_back();
    host.setStatusText(text);
}

SweepFieldValues sweepFieldValues(const MeasuredSweep& sweep) {
    SweepFieldValues values;
    if (sweep.axis) {
        values.fieldMin = sweep.axis->firstGauss;
        values.fieldMax = sweep.axis->lastGauss;
    }
    values.frequency = sweep.frequencyMHz;
    return values;
}

}  // namespace epr::importers
