#pragma once

// The pieces every program's batch entry shares: argument parsing, named parameters that are
// typed in as into a field, and the spectrum file options. A failure is a UsageError, which the
// command reports on one line with exit status 2.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "importers/measured_trace.hpp"
#include "shell/spectrum_trace.hpp"

namespace epr::batch {

inline constexpr int kExitBadInput = 2;

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct OptionHelp {
    std::string_view syntax;
    std::string_view meaning;
};

// One named parameter of a program's record: how a typed value is applied and how the current
// value is shown in the help.
template <class Record>
struct Parameter {
    std::string name;
    std::string unit;
    std::string meaning;
    std::function<void(Record&, std::string_view)> assign;  // throws UsageError
    std::function<std::string(const Record&)> show;
};

// The value typed for `name` read as a field does; a text that is not a number is an error.
float realValue(std::string_view name, std::string_view text);
// The same, truncated toward zero as the dialogs do for counts.
int intValue(std::string_view name, std::string_view text);
// on/off (also yes/no, true/false, 1/0) as a check-box flag: -1 on, 0 off.
int switchValue(std::string_view name, std::string_view text);

// Range checks with a message that names the parameter.
void requireRange(std::string_view name, double value, double low, double high);

std::string showReal(float value);
std::string showInt(int value);
std::string showSwitch(int flag);

// `field` is a generic accessor, [](auto& r) -> auto& { return r.gZ; }, so that it serves both
// the assignment and the help. `check(name, value)` throws UsageError for a refused value.
template <class Record, class Access>
Parameter<Record> realParameter(std::string name, std::string unit, std::string meaning,
                                Access field,
                                std::function<void(std::string_view, float)> check = {}) {
    return {name, std::move(unit), std::move(meaning),
            [field, check, name](Record& r, std::string_view text) {
                const float v = realValue(name, text);
                if (check) {
                    check(name, v);
                }
                field(r) = v;
            },
            [field](const Record& r) { return showReal(field(r)); }};
}

template <class Record, class Access>
Parameter<Record> intParameter(std::string name, std::string unit, std::string meaning,
                               Access field,
                               std::function<void(std::string_view, int)> check = {}) {
    return {name, std::move(unit), std::move(meaning),
            [field, check, name](Record& r, std::string_view text) {
                const int v = intValue(name, text);
                if (check) {
                    check(name, v);
                }
                field(r) = v;
            },
            [field](const Record& r) { return showInt(field(r)); }};
}

template <class Record, class Access>
Parameter<Record> switchParameter(std::string name, std::string meaning, Access field) {
    return {name, "on|off", std::move(meaning),
            [field, name](Record& r, std::string_view text) { field(r) = switchValue(name, text); },
            [field](const Record& r) { return showSwitch(field(r)); }};
}

// NAME=VALUE split at the first '='; nothing for an argument of another form.
struct Assignment {
    std::string_view name;
    std::string_view value;
};
std::optional<Assignment> splitAssignment(std::string_view argument);

template <class Record>
void assignParameter(std::span<const Parameter<Record>> parameters, Record& record,
                     std::string_view program, const Assignment& assignment) {
    for (const auto& p : parameters) {
        if (p.name == assignment.name) {
            p.assign(record, assignment.value);
            return;
        }
    }
    throw UsageError(std::string(program) + ": unknown parameter '" + std::string(assignment.name) +
                     "' (see 'eprsim " + std::string(program) + " --help')");
}

// Walks the arguments in order; options that take a value take the next argument.
class ArgumentCursor {
  public:
    ArgumentCursor(std::string_view program, std::span<const std::string_view> arguments)
        : program_(program), arguments_(arguments) {}

    bool done() const { return index_ >= arguments_.size(); }
    std::string_view next() { return arguments_[index_++]; }
    // The value that follows option `option`; an error when there is none.
    std::string_view valueOf(std::string_view option);

  private:
    std::string_view program_;
    std::span<const std::string_view> arguments_;
    std::size_t index_ = 0;
};

[[noreturn]] void unknownArgument(std::string_view program, std::string_view argument);

// Loads an experimental spectrum of any readable format as "Get Exp File" does and returns the
// field axis and frequency the file carries; a refused file is an error that names the file and
// the reason.
importers::MeasuredSweep loadExperimental(const std::filesystem::path& path, SpectrumTrace& trace,
                                          int& pointCount);

// Stores a text file; an existing file is an error unless `force` is set.
void storeText(const std::filesystem::path& path, std::string_view text, bool force);

// Stores the first pointCount values as a spectrum text file; an existing file is an error unless
// `force` is set.
void storeSpectrum(const std::filesystem::path& path, std::span<const float> values, bool force);

// The manual page and the shell completion are made from the same help as `--help`: on a
// stream marked by markHelpEntries, printParameterLine and printOptions write each entry as one
// record, kHelpEntryMark, then "parameter" or "option" and the entry's fields, separated by
// tabs; the other help lines are written as they are.
inline constexpr char kHelpEntryMark = '\x1e';
void markHelpEntries(std::ostream& out);

// Writes the help of one program.
template <class Record>
void printParameterHelp(std::ostream& out, std::span<const Parameter<Record>> parameters,
                        const Record& defaults);
void printParameterLine(std::ostream& out, std::string_view name, std::string_view value,
                        std::string_view unit, std::string_view meaning);
void printOptions(std::ostream& out, std::span<const OptionHelp> options);

template <class Record>
void printParameterHelp(std::ostream& out, std::span<const Parameter<Record>> parameters,
                        const Record& defaults) {
    for (const auto& p : parameters) {
        printParameterLine(out, p.name, p.show(defaults), p.unit, p.meaning);
    }
}

// --exp FILE, --out FILE and --force, the spectrum options every simulator takes.
struct SpectrumOptions {
    std::optional<std::string_view> experimental;
    std::optional<std::string_view> output;
    bool force = false;
};

inline constexpr OptionHelp kSimulatorOptions[] = {
    {"--exp FILE", "load a measured spectrum: one value per line, BES3T, ESP or a field/"},
    {"", "intensity table (sets the point count, and fieldMin, fieldMax and frequency"},
    {"", "from the file where it has them; NAME=VALUE given for them wins)"},
    {"--out FILE", "store the simulated spectrum as a spectrum text file"},
    {"--force", "replace an existing --out file"},
};

// Takes one spectrum option with its value; false when `argument` is none of them.
bool takeSpectrumOption(ArgumentCursor& cursor, std::string_view argument,
                        SpectrumOptions& options);
// Loads the --exp file, if one was given, into `trace`; returns the sweep the file carries.
importers::MeasuredSweep loadExperimentalOption(const SpectrumOptions& options,
                                                SpectrumTrace& trace, int& pointCount);
// Stores the first pointCount values in the --out file, if one was given, and says so.
void storeOutputOption(std::ostream& out, std::string_view program, const SpectrumOptions& options,
                       const SpectrumTrace& trace, int pointCount);

// A simulator driven straight through its kernel: NAME=VALUE assignments, --exp FILE,
// --out FILE and --force; the spectrum is computed once.
template <class Record>
struct Simulator {
    std::string_view name;
    std::string_view description;  // help lines below the usage line
    const std::vector<Parameter<Record>>& (*parameters)();
    void (*compute)(Record&);
    SpectrumTrace Record::*simulated;
    SpectrumTrace Record::*experimental;
};

template <class Record>
int runSimulator(const Simulator<Record>& simulator, std::span<const std::string_view> arguments,
                 std::ostream& out) {
    const auto record = std::make_unique<Record>();
    SpectrumOptions options;
    ArgumentCursor cursor(simulator.name, arguments);
    while (!cursor.done()) {
        const std::string_view argument = cursor.next();
        if (const auto assignment = splitAssignment(argument)) {
            assignParameter<Record>(simulator.parameters(), *record, simulator.name, *assignment);
        } else if (!takeSpectrumOption(cursor, argument, options)) {
            unknownArgument(simulator.name, argument);
        }
    }
    int& pointCount = record->sweep.pointCount;
    loadExperimentalOption(options, (*record).*simulator.experimental, pointCount);
    simulator.compute(*record);
    storeOutputOption(out, simulator.name, options, (*record).*simulator.simulated, pointCount);
    return 0;
}

template <class Record>
void printSimulatorHelp(const Simulator<Record>& simulator, std::ostream& out) {
    const auto defaults = std::make_unique<Record>();
    out << "eprsim " << simulator.name << " [NAME=VALUE ...] [--exp FILE] [--out FILE] [--force]\n"
        << simulator.description << "\n\nParameters (default, unit):\n";
    printParameterHelp<Record>(out, simulator.parameters(), *defaults);
    out << "\nOptions:\n";
    printOptions(out, kSimulatorOptions);
}

// One program of the batch command.
struct Program {
    std::string_view name;     // lower case, as typed on the command line
    std::string_view summary;  // one line for the list of programs
    // Runs the program with the arguments after its name; returns the exit status.
    std::function<int(std::span<const std::string_view>, std::ostream& out)> run;
    std::function<void(std::ostream&)> help;
    // A command that reads its own --help among its arguments (it names a program first).
    bool readsItsOwnHelp = false;
};

}  // namespace epr::batch
