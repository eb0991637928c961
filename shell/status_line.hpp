#pragma once

// What the status line says about a refusal or an outcome: every tone comes with its one-line
// reason, and a flat simulated spectrum with the reason the batch command warns of.

#include <string_view>

#include "platform/host.hpp"

namespace epr {

// The status line shows `reason`, then the tone sounds.
void toneWithReason(platform::DialogHost& host, int frequencyHz, int durationMs,
                    std::string_view reason);

// After a computation: a flat simulated spectrum gets its warning (flatSpectrumText) in the
// status line; a spectrum that is not flat takes a warning shown before away.
void showFlatSpectrum(platform::DialogHost& host, bool flat, std::string_view reason);

}  // namespace epr
