#pragma once

// A spin system as a text file: one setting a line, `name = values`, with `#` starting a
// comment, read and written for the window's "Open system..." and "Save system..." and the
// batch's --system and --save-system:
//
//   # a nitroxide
//   S = 1/2
//   g = 2.0088 2.0061 2.0027        (one value for all three, or three)
//   gEuler = 0 0 0                  (degrees, z-y-z)
//   D = 0 MHz                       (MHz, or cm-1)
//   E = 0 MHz
//   nucleus = 14N count=1 A=[17 17 95] MHz AEuler=[0 0 0] Q=0
//
// A nucleus line names an isotope or an element (its natural mixture) and then, in any order,
// count=N, A=[a] or A=[a1 a2 a3] with a unit after it (MHz, or G: gauss at the system's mean
// g), AEuler=[alpha beta gamma] and Q=q (MHz); one line per kind of nucleus, at most four. What
// the file leaves out keeps its start value. A line the reader does not take is refused with its
// number and the reason, and nothing of the file is used then.

#include <optional>
#include <string>
#include <string_view>

#include "spinsystem/spinsystem_record.hpp"

namespace epr::spinsystem {

struct SystemFileError {
    int line = 0;  // 1-based; 0: the file as a whole
    std::string reason;
};

// The system part of a record: the electron spin, g, D, E and the nuclei.
struct SystemSettings {
    double electronSpin = 0.5;
    std::array<double, 3> g{2.0023, 2.0023, 2.0023};
    std::array<double, 3> gEuler{};
    double d = 0.0;
    double e = 0.0;
    std::array<NucleusSettings, kNucleusSlots> nuclei{};
};

SystemSettings systemSettings(const SpinSystemParameters& p);
void applySystemSettings(const SystemSettings& settings, SpinSystemParameters& p);

// The text's system, or the first line it refuses.
struct SystemReading {
    std::optional<SystemSettings> settings;
    SystemFileError error;
};
SystemReading readSystemText(std::string_view text);

// The file of the settings, commented; reading it gives them back.
std::string systemText(const SystemSettings& settings);

// "line 4: ..." as the batch and the status line tell it.
std::string describe(const SystemFileError& error);

}  // namespace epr::spinsystem
