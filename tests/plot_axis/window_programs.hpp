#pragma once

// The eight program windows, for the tests that hold for every one of them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "converter/fallowmere_dialog.hpp"
#include "converter/fallowmere_resources.hpp"
#include "editor/hobbelin_dialog.hpp"
#include "editor/hobbelin_resources.hpp"
#include "gstrain/marlinth_dialog.hpp"
#include "gstrain/marlinth_resources.hpp"
#include "hyperfine/brannock_dialog.hpp"
#include "hyperfine/brannock_resources.hpp"
#include "integerspin/dunmerrow_dialog.hpp"
#include "integerspin/dunmerrow_resources.hpp"
#include "platform/frame_rules.hpp"
#include "platform/headless_host.hpp"
#include "radicals/corvanel_dialog.hpp"
#include "radicals/corvanel_resources.hpp"
#include "rhombic/pellion_dialog.hpp"
#include "rhombic/pellion_resources.hpp"
#include "rhombogram/quellary_dialog.hpp"
#include "rhombogram/quellary_resources.hpp"
#include "tests/support/measured_data.hpp"

namespace epr::platform {

inline void ignoreAbort() {}

// What "Store with field axis..." writes after `showTraces`: its heading, its rows and the axis
// values of the first and the last row (Pellion, Brannock and Corvanel place their lines one
// field step low: their simulation's fields begin one step above B-min).
struct StoredAxis {
    std::string heading;
    std::size_t rows = 0;
    double first = 0.0;
    double last = 0.0;
};

struct WindowProgram {
    const char* name;
    const ProgramResources& (*resources)();
    std::function<std::unique_ptr<DialogProcedure>()> makeDialog;
    const char* readoutStart;  // how the status line begins over the plot
    // Gives the window its traces as a person would: computes, or reads and converts a file.
    std::function<void(HeadlessHost&)> showTraces;
    StoredAxis stored;
};

inline std::function<void(HeadlessHost&)> press(int command) {
    return [command](HeadlessHost& host) { host.click(command); };
}

inline const std::vector<WindowProgram>& windowPrograms() {
    static const std::vector<WindowProgram> programs = {
        {"pellion",
         rhombic::pellionResources,
         [] { return std::make_unique<rhombic::PellionDialog>(ignoreAbort); },
         "B ",
         press(kComputeCommand),
         {"field_G\tsimulated", 1024, 2400.0 + 2000.0 / 1023, 4400.0 + 2000.0 / 1023}},
        {"brannock",
         hyperfine::brannockResources,
         [] { return std::make_unique<hyperfine::BrannockDialog>(); },
         "B ",
         press(kComputeCommand),
         {"field_G\tsimulated", 1024, 2400.0 + 2000.0 / 1023, 4400.0 + 2000.0 / 1023}},
        {"quellary",
         rhombogram::quellaryResources,
         [] { return std::make_unique<rhombogram::QuellaryDialog>(); },
         "B ",
         press(rhombogram::kUpdateSpectrum),
         {"field_G\tsimulated", 1024, 0.0, 5000.0}},
        {"marlinth",
         gstrain::marlinthResources,
         [] { return std::make_unique<gstrain::MarlinthDialog>(); },
         "B ",
         press(kComputeCommand),
         {"field_G\tsimulated", 1024, 2400.0, 4400.0}},
        {"corvanel",
         radicals::corvanelResources,
         [] { return std::make_unique<radicals::CorvanelDialog>(); },
         "B ",
         press(kComputeCommand),
         {"field_G\tsimulated", 1024, 3300.0 + 200.0 / 1023, 3500.0 + 200.0 / 1023}},
        {"dunmerrow",
         integerspin::dunmerrowResources,
         [] { return std::make_unique<integerspin::DunmerrowDialog>(); },
         "B ",
         press(kComputeCommand),
         {"field_G\tsimulated_parallel\tsimulated_normal", 1024, 0.0, 4000.0}},
        {"fallowmere",
         converter::fallowmereResources,
         [] { return std::make_unique<converter::FallowmereDialog>(); },
         "point ",
         [](HeadlessHost& host) {
             host.queueFileAnswer(testing::measuredPath("strong1.dsc"));
             host.click(converter::kOpenMasterCommand);
             host.click(converter::kConvertCommand);
         },
         {"field_G\tconverted", 1024, 3375.0, 3425.0}},
        // The editor's typed axes are 0 ... 0 until a spectrum is read: no labels, no read-out.
        {"hobbelin",
         editor::hobbelinResources,
         [] { return std::make_unique<editor::HobbelinDialog>(); },
         "",
         [](HeadlessHost& host) {
             host.queueFileAnswer(testing::measuredPath("cwX_narrow.txt"));
             host.click(editor::kGetMasterButton);
         },
         {"field_G\tA", 1024, 3280.0, 3480.0}},
    };
    return programs;
}

}  // namespace epr::platform
