#include "batch/batch.hpp"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <ostream>
#include <sstream>

#include "batch/described_batch.hpp"
#include "shell/parameter_description.hpp"
#include "shell/reason_text.hpp"
#include "shell/spectrum_file.hpp"

namespace epr::batch {

namespace {

[[noreturn]] void badNumber(std::string_view name, std::string_view text, NumberTextFault fault) {
    throw UsageError("bad value for " + std::string(name) + ": '" + std::string(text) + "' " +
                     std::string(describe(fault)));
}

}  // namespace

float realValue(std::string_view name, std::string_view text) {
    const DescribedNumber number = readDescribedNumber(ParameterKind::real, text);
    if (number.fault != NumberTextFault::none) {
        badNumber(name, text, number.fault);
    }
    return static_cast<float>(number.value);
}

int intValue(std::string_view name, std::string_view text) {
    const float value = realValue(name, text);
    if (std::fabs(value) > 2.0e9f) {
        badNumber(name, text, NumberTextFault::beyondRange);
    }
    return static_cast<int>(value);
}

int switchValue(std::string_view name, std::string_view text) {
    if (text == "on" || text == "yes" || text == "true" || text == "1") {
        return -1;
    }
    if (text == "off" || text == "no" || text == "false" || text == "0") {
        return 0;
    }
    throw UsageError("bad value for " + std::string(name) + ": '" + std::string(text) +
                     "' (use on or off)");
}

void requireRange(std::string_view name, double value, double low, double high) {
    if (!(value >= low && value <= high)) {
        std::ostringstream message;
        message << "bad value for " << name << ": " << value << " is outside " << low << " ... "
                << high;
        throw UsageError(message.str());
    }
}

std::string showReal(float value) {
    return shortNumber(value);
}

std::string showInt(int value) {
    return std::to_string(value);
}

std::string showSwitch(int flag) {
    return flag != 0 ? "on" : "off";
}

std::optional<Assignment> splitAssignment(std::string_view argument) {
    if (argument.starts_with("-")) {
        return std::nullopt;
    }
    const std::size_t equals = argument.find('=');
    if (equals == std::string_view::npos || equals == 0) {
        return std::nullopt;
    }
    return Assignment{argument.substr(0, equals), argument.substr(equals + 1)};
}

namespace {

bool isHelpOption(std::string_view argument) {
    return argument == "--help" || argument == "-h";
}

}  // namespace

bool asksForHelp(std::span<const std::string_view> arguments) {
    for (std::size_t i = 0; i < arguments.size() && arguments[i] != "--"; ++i) {
        if (isHelpOption(arguments[i]) && (i == 0 || !arguments[i - 1].starts_with("-"))) {
            return true;
        }
    }
    return false;
}

ArgumentCursor::ArgumentCursor(std::string_view program,
                               std::span<const std::string_view> arguments, Operands operands)
    : program_(program), operands_(operands) {
    const auto end = std::find(arguments.begin(), arguments.end(), std::string_view("--"));
    arguments_.assign(arguments.begin(), end);
    optionsEnd_ = arguments_.size();
    if (end != arguments.end()) {
        arguments_.insert(arguments_.end(), end + 1, arguments.end());
    }
}

std::string_view ArgumentCursor::next() {
    const std::string_view argument = arguments_[index_++];
    if (!afterOptions() && isHelpOption(argument)) {
        throw HelpRequested();
    }
    if (afterOptions() && operands_ == Operands::none && argument.starts_with("-")) {
        throw UsageError(std::string(program_) + ": unknown argument '" + std::string(argument) +
                         "' after -- (only NAME=VALUE may follow it)");
    }
    return argument;
}

std::string_view ArgumentCursor::valueOf(std::string_view option) {
    const std::string_view file = valueOf(option, "a file name");
    if (file == "-") {
        throw UsageError(std::string(program_) + ": " + std::string(option) +
                         " needs a file name, not '-' (a file named - is ./-)");
    }
    return file;
}

std::string_view ArgumentCursor::valueOf(std::string_view option, std::string_view what) {
    if (index_ >= optionsEnd_ || arguments_[index_].starts_with("--")) {
        throw UsageError(std::string(program_) + ": " + std::string(option) + " needs " +
                         std::string(what));
    }
    return arguments_[index_++];
}

void unknownParameter(std::string_view program, std::string_view name) {
    throw UsageError(std::string(program) + ": unknown parameter '" + std::string(name) +
                     "' (see 'eprsim " + std::string(program) + " --help')");
}

void refusedValue(std::string_view name, std::string_view text, std::string_view reason) {
    throw UsageError(
        "bad value for " + std::string(name) + ": '" + std::string(text) + "'" +
        (reason.empty() ? std::string(" is refused") : " (use " + std::string(reason) + ")"));
}

double numberFor(ParameterKind kind, std::string_view name, std::string_view text) {
    const DescribedNumber number = readDescribedNumber(kind, text);
    if (number.fault != NumberTextFault::none) {
        badNumber(name, text, number.fault);
    }
    return number.value;
}

platform::ControlKind controlKind(const platform::ProgramResources& resources, int id) {
    const auto* control = resources.control(id);
    return control == nullptr ? platform::ControlKind::label : control->kind;
}

void unknownArgument(std::string_view program, std::string_view argument) {
    throw UsageError(std::string(program) + ": unknown argument '" + std::string(argument) +
                     "' (see 'eprsim " + std::string(program) + " --help')");
}

importers::MeasuredSweep loadExperimental(const std::filesystem::path& path, SpectrumTrace& trace,
                                          int& pointCount, bool warn) {
    const importers::MeasuredLoad load =
        importers::loadMeasuredSpectrumFile(path, trace, pointCount);
    if (!load.accepted()) {
        throw UsageError(cannotLoadText(path.string(), load.refusal));
    }
    if (warn) {
        warnAboutFile(path, load.warnings);
    }
    return load.sweep;
}

void warnAboutFile(const std::filesystem::path& path, std::span<const std::string> warnings) {
    for (const std::string& warning : warnings) {
        std::cerr << "eprsim: warning: " << path.string() << ": " << warning << "\n";
    }
}

void storeText(const std::filesystem::path& path, std::string_view text, bool force) {
    const StoreOutcome outcome = storeTextFile(path, text, force);
    if (outcome == StoreFailure::exists) {
        throw UsageError("cannot store " + path.string() +
                         ": the file exists (give --force to replace it)");
    }
    if (outcome != StoreFailure::none) {
        throw UsageError(cannotStoreText(path.string(), describe(outcome)));
    }
}

void storeSpectrum(const std::filesystem::path& path, std::span<const float> values, bool force) {
    storeText(path, spectrumFileText(values), force);
}

bool takeSpectrumOption(ArgumentCursor& cursor, std::string_view argument,
                        SpectrumOptions& options) {
    if (argument == "--exp") {
        options.experimental = cursor.valueOf(argument);
    } else if (argument == "--out") {
        takeOutputOption(cursor, argument, options.output);
    } else if (argument == "--out-xy") {
        takeOutputOption(cursor, argument, options.outputXy);
    } else if (argument == "--force") {
        options.force = true;
    } else {
        return false;
    }
    return true;
}

void takeOutputOption(ArgumentCursor& cursor, std::string_view option,
                      std::optional<std::string_view>& output) {
    const std::string_view path = cursor.valueOf(option);
    if (output) {
        throw UsageError(std::string(cursor.program()) + ": " + std::string(option) +
                         " is given twice ('" + std::string(*output) + "' and '" +
                         std::string(path) + "')");
    }
    output = path;
}

importers::MeasuredSweep loadExperimentalOption(const SpectrumOptions& options,
                                                SpectrumTrace& trace, int& pointCount) {
    if (!options.experimental) {
        return {};
    }
    return loadExperimental(*options.experimental, trace, pointCount);
}

namespace {

// The stream's slot for the mark of markHelpEntries.
int helpEntrySlot() {
    static const int slot = std::ios_base::xalloc();
    return slot;
}

bool marksHelpEntries(std::ostream& out) {
    return out.iword(helpEntrySlot()) != 0;
}

}  // namespace

void markHelpEntries(std::ostream& out) {
    out.iword(helpEntrySlot()) = 1;
}

void printParameterLine(std::ostream& out, std::string_view name, std::string_view value,
                        std::string_view unit, std::string_view meaning) {
    if (marksHelpEntries(out)) {
        out << kHelpEntryMark << "parameter\t" << name << '\t' << value << '\t' << unit << '\t'
            << meaning << '\n';
        return;
    }
    std::string left = "  " + std::string(name) + "=" + std::string(value);
    if (!unit.empty()) {
        left += " " + std::string(unit);
    }
    out << std::left << std::setw(34) << left << " " << meaning << "\n";
}

void printOptions(std::ostream& out, std::span<const OptionHelp> options) {
    for (const auto& option : options) {
        if (marksHelpEntries(out)) {
            out << kHelpEntryMark << "option\t" << option.syntax << '\t' << option.meaning << '\n';
            continue;
        }
        out << std::left << std::setw(34) << ("  " + std::string(option.syntax)) << " "
            << option.meaning << "\n";
    }
}

Program simulatorProgram(std::string_view name, std::string_view summary,
                         RunGivingColumns runGivingColumns,
                         std::function<void(std::ostream&)> help) {
    Program program{name, summary, {}, std::move(help), false, std::move(runGivingColumns)};
    program.run = [run = program.runGivingColumns](std::span<const std::string_view> arguments,
                                                   std::ostream& out) {
        return run(arguments, out, {});
    };
    return program;
}

}  // namespace epr::batch
