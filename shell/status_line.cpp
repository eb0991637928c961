#include "shell/status_line.hpp"

#include <string>

#include "shell/reason_text.hpp"

namespace epr {

void toneWithReason(platform::DialogHost& host, int frequencyHz, int durationMs,
                    std::string_view reason) {
    host.setStatusText(reason);
    host.tone(frequencyHz, durationMs);
}

void showFlatSpectrum(platform::DialogHost& host, bool flat, std::string_view reason) {
    if (flat) {
        host.setStatusText(flatSpectrumText(reason));
    } else if (host.statusText().starts_with(flatSpectrumText({}))) {
        host.setStatusText("");
    }
}

}  // namespace epr
