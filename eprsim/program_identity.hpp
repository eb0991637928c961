#pragma once

#include <string_view>

namespace epr::programs {

enum class ProgramKind {
    simulator,  // computes spectra from its parameters; has a fit
    converter,  // turns a measured file into the suite's spectrum
    editor,     // combines and measures spectra
};

// What a program of the suite is, whatever is asked of it.
struct ProgramIdentity {
    std::string_view name;    // the executable and eprsim's word for it, lower case
    std::string_view folder;  // its sources, and the prefix of its libraries (rhombic_dialog)
    ProgramKind kind = ProgramKind::simulator;
    // The arguments after `eprsim NAME` of the manual page's example (none: no example); a
    // test runs every one.
    std::string_view example;
};

}  // namespace epr::programs
