#pragma once

// The simulators of the program list as the Python module shows them: each one's summary, its
// help and its parameters, from the same descriptions eprsim's --help prints.

#include <string>
#include <vector>

namespace epr::python {

struct ParameterEntry {
    std::string name;
    std::string unit;  // a flag's "on|off", a choice's names, as --help shows them
    std::string meaning;
    std::string kind;       // real, count, flag, choice, position or list
    std::string role;       // physical, g-value, experimental, display, discrete or constant
    double start = 0.0;     // the value the dialog writes at start-up
    std::string startText;  // as --help shows it
    double lower = 0.0;     // the bounds a fit may use; infinite where there is none
    double upper = 0.0;
    bool fittable = false;
    std::vector<std::string> choices;  // a choice's names
};

struct ProgramEntry {
    std::string name;
    std::string summary;
    std::string help;  // what eprsim PROGRAM --help prints
    std::vector<ParameterEntry> parameters;
};

// The simulators in the list's order.
const std::vector<ProgramEntry>& simulatorCatalog();

}  // namespace epr::python
