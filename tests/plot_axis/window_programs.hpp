#pragma once

// Every program window, for the tests that hold for every one of them: the programs of the list
// with what their plot's axis and its stored columns are.

#include <map>
#include <string>
#include <vector>

#include "platform/frame_rules.hpp"
#include "tests/support/every_program.hpp"

namespace epr::platform {

// What "Store with field axis..." writes after `showTraces`: its heading, its rows and the axis
// values of the first and the last row.
struct StoredAxis {
    std::string heading;
    std::size_t rows = 0;
    double first = 0.0;
    double last = 0.0;
};

struct WindowProgram : testing::ProgramUnderTest {
    const char* readoutStart = "";  // how the status line begins over the plot
    StoredAxis stored;
};

// A simulator's columns: its simulated traces on the sweep it starts with. A kernel that places
// its lines one field step low (its point i holds fieldMin + i step) shows them one step up.
inline StoredAxis simulatorColumns(const testing::ProgramUnderTest& program) {
    // The two modes of the one program that simulates both.
    static const std::map<std::string, std::string> kTwoModes = {
        {"dunmerrow", "field_G\tsimulated_parallel\tsimulated_normal"}};
    const SweepSettings& sweep = program.startSweep;
    const double step = (static_cast<double>(sweep.fieldMax) - sweep.fieldMin) / 1023.0;
    const double shift = program.placement == TracePlacement::oneStepLow ? step : 0.0;
    const auto twoModes = kTwoModes.find(program.name());
    return {twoModes != kTwoModes.end() ? twoModes->second : "field_G\tsimulated", 1024,
            sweep.fieldMin + shift, sweep.fieldMax + shift};
}

inline WindowProgram windowProgram(const testing::ProgramUnderTest& program) {
    WindowProgram window{program};
    switch (program.identity.kind) {
        case testing::ProgramKind::simulator:
            window.readoutStart = "B ";
            window.stored = simulatorColumns(program);
            break;
        case testing::ProgramKind::converter:
            // The spectrometer file's own axis, kept by the conversion.
            window.readoutStart = "point ";
            window.stored = {"field_G\tconverted", 1024, 3375.0, 3425.0};
            break;
        case testing::ProgramKind::editor:
            // The editor's typed axes are 0 ... 0 until a spectrum is read: no labels, no
            // read-out; then the table's field axis.
            window.readoutStart = "";
            window.stored = {"field_G\tA", 1024, 3280.0, 3480.0};
            break;
    }
    return window;
}

inline const std::vector<WindowProgram>& windowPrograms() {
    static const std::vector<WindowProgram> programs = [] {
        std::vector<WindowProgram> all;
        for (const testing::ProgramUnderTest& program : testing::everyProgram()) {
            all.push_back(windowProgram(program));
        }
        return all;
    }();
    return programs;
}

}  // namespace epr::platform
