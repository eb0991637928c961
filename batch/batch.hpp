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
#include "shell/field_axis_table.hpp"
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

// The value of `text` for `name`: one number and nothing else, the value a field reads from it
// (readDescribedNumber); any other text, "2,05" and "2 05" too, is an error.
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

// NAME=VALUE split at the first '='; nothing for an argument of another form.
struct Assignment {
    std::string_view name;
    std::string_view value;
};
std::optional<Assignment> splitAssignment(std::string_view argument);

// --help or -h met among a program's options: the command prints the program's help instead
// of running it.
class HelpRequested : public UsageError {
  public:
    HelpRequested() : UsageError("the help was asked for (--help)") {}
};

// Whether the arguments ask for the help before anything is parsed: --help or -h before "--",
// first or after a NAME=VALUE or an option's value. After an option it is left to the parsing
// (ArgumentCursor): "--force --help" asks for the help, "--out --help" is --out without its file.
bool asksForHelp(std::span<const std::string_view> arguments);

// Walks the arguments in order; options that take a value take the next argument. The first
// "--" ends the options: it is passed over, and no argument after it is an option.
class ArgumentCursor {
  public:
    // What a program takes after "--": operands (a command's file names, which may then start
    // with "-"), or, where it has none, only NAME=VALUE.
    enum class Operands { none, files };

    ArgumentCursor(std::string_view program, std::span<const std::string_view> arguments,
                   Operands operands = Operands::none);

    bool done() const { return index_ >= arguments_.size(); }
    // The next argument; --help or -h before "--" throws HelpRequested, and where the program
    // has no operands an argument after "--" that starts with "-" is an unknown argument.
    std::string_view next();
    // The argument next() gave came after "--": an operand, never an option.
    bool afterOptions() const { return index_ > optionsEnd_; }
    // The file name that follows option `option`. An error when there is none before "--", when
    // it starts with "--" (the option given without its file: "--out --force"), or when it is
    // "-": no option takes it for standard input or output, and a file of that name is ./-.
    std::string_view valueOf(std::string_view option);
    // Another kind of value (`what`: "a number", "a unit"): the same without the rule for "-".
    std::string_view valueOf(std::string_view option, std::string_view what);
    std::string_view program() const { return program_; }

  private:
    std::string_view program_;
    std::vector<std::string_view> arguments_;  // without the "--"
    std::size_t optionsEnd_;                   // index of the first argument after "--"
    Operands operands_;
    std::size_t index_ = 0;
};

[[noreturn]] void unknownArgument(std::string_view program, std::string_view argument);

// Loads an experimental spectrum of any readable format as "Get Exp File" does and returns the
// field axis and frequency the file carries; a refused file is an error that names the file and
// the reason. What the reading left out is a warning on stderr (unless `warn` is false: a read
// made only to check the file before the run reads it again).
importers::MeasuredSweep loadExperimental(const std::filesystem::path& path, SpectrumTrace& trace,
                                          int& pointCount, bool warn = true);

// One line on stderr per warning about the file `path`: "eprsim: warning: PATH: TEXT".
void warnAboutFile(const std::filesystem::path& path, std::span<const std::string> warnings);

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

void printParameterLine(std::ostream& out, std::string_view name, std::string_view value,
                        std::string_view unit, std::string_view meaning);
void printOptions(std::ostream& out, std::span<const OptionHelp> options);

// --exp FILE, --out FILE and --force, the spectrum options every simulator takes.
struct SpectrumOptions {
    std::optional<std::string_view> experimental;
    std::optional<std::string_view> output;
    std::optional<std::string_view> outputXy;
    bool force = false;
};

inline constexpr OptionHelp kSimulatorOptions[] = {
    {"--exp FILE", "load a measured spectrum: one value per line, BES3T, ESP or a field/"},
    {"", "intensity table (sets the point count, and fieldMin, fieldMax and frequency"},
    {"", "from the file where it has them; NAME=VALUE given for them wins)"},
    {"--out FILE", "store the simulated spectrum as a spectrum text file"},
    {"--out-xy FILE", "store field (gauss), simulated and measured values in columns"},
    {"--force", "replace existing output files (spectra, tables, pictures)"},
};

// Takes one spectrum option with its value; false when `argument` is none of them.
bool takeSpectrumOption(ArgumentCursor& cursor, std::string_view argument,
                        SpectrumOptions& options);
// The file of an output option (--out, --gvalues, ...) into `output`; an option given twice is
// an error, since only one of its files could be written.
void takeOutputOption(ArgumentCursor& cursor, std::string_view option,
                      std::optional<std::string_view>& output);
// Loads the --exp file, if one was given, into `trace`; returns the sweep the file carries.
importers::MeasuredSweep loadExperimentalOption(const SpectrumOptions& options,
                                                SpectrumTrace& trace, int& pointCount);

// Where a simulator's run gives the traces of its --out-xy file beside their axis, once it has
// computed them and while they are still its dialog's: how a caller in the same process (the
// Python module) takes a run's spectra without a file.
using ColumnsSink = std::function<void(const AxisTable&)>;
using RunGivingColumns =
    std::function<int(std::span<const std::string_view>, std::ostream&, const ColumnsSink&)>;

// One program of the batch command.
struct Program {
    std::string_view name;     // lower case, as typed on the command line
    std::string_view summary;  // one line for the list of programs
    // Runs the program with the arguments after its name; returns the exit status.
    std::function<int(std::span<const std::string_view>, std::ostream& out)> run;
    std::function<void(std::ostream&)> help;
    // A command that reads its own --help among its arguments (it names a program first).
    bool readsItsOwnHelp = false;
    // A simulator's run, as `run` with the same arguments, that also gives its columns to a
    // sink; empty for a program that computes no spectrum.
    RunGivingColumns runGivingColumns;
};

// A simulator's program: `run` is `runGivingColumns` without a sink.
Program simulatorProgram(std::string_view name, std::string_view summary,
                         RunGivingColumns runGivingColumns,
                         std::function<void(std::ostream&)> help);

}  // namespace epr::batch
