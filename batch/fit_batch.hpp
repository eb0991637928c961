#pragma once

// eprsim fit PROGRAM: a program's continuous parameters fitted to a measured spectrum. The start
// values and fixed parameters are given as NAME=VALUE and reach the program through its dialog,
// as in every batch run; the measured spectrum is loaded as "Get Exp File" loads it; the fit
// then runs on copies of the dialog's record.

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/dialog_batch.hpp"
#include "fitting/fit_problem.hpp"
#include "fitting/fit_request.hpp"
#include "fitting/program_problem.hpp"
#include "fitting/record_simulation.hpp"
#include "platform/dialog_procedure.hpp"
#include "platform/resources.hpp"
#include "shell/parameter_description.hpp"
#include "shell/spectrum_file.hpp"
#include "shell/spectrum_trace.hpp"

namespace epr::batch {

// What the command line says about the fit itself.
struct FitArguments {
    std::vector<CheckedAssignment> assignments;
    std::optional<std::string> experimental;
    // The measured spectrum of a program's second spectrum (--exp-normal), where it has one.
    std::optional<std::string> secondExperimental;
    std::vector<std::string> varied;
    std::vector<std::pair<std::string, std::string>> ties;  // follower, leader
    std::vector<std::pair<std::string, std::pair<double, double>>> ranges;
    std::vector<std::pair<double, double>> included;  // field ranges in gauss
    fitting::Method method = fitting::Method::levmar;
    fitting::Baseline baseline = fitting::Baseline::none;
    std::optional<std::string> output;
    std::optional<std::string> report;
    platform::PictureRequest pictures;
    bool force = false;
    std::deque<std::string> sweepTexts;  // the texts of the sweep taken from the measured file
};

// Takes a fit option with its value; false when `argument` is none of them.
bool takeFitOption(ArgumentCursor& cursor, std::string_view argument, FitArguments& fit);
// Refuses what cannot be fitted: no measured spectrum (`inputs` names its options, "--exp
// FILE"), no --vary.
void requireFitInputs(std::string_view program, const FitArguments& fit,
                      std::string_view inputs = "--exp FILE");

// One varied parameter's line of the result: name, start, fitted value, uncertainty (or "at
// bound", "undetermined"), unit.
void printFitTable(std::ostream& out, const fitting::FitProblem& problem,
                   const fitting::FitResult& result, double measuredPeakToPeak);
// The table, each spectrum's linear model (named by `spectrumNames` where there are several)
// and the correlation matrix as a text file's contents.
std::string fitReportText(const fitting::FitProblem& problem, const fitting::FitResult& result,
                          double measuredPeakToPeak,
                          std::span<const std::string_view> spectrumNames = {});
// The sweep a measured file carries, where it carries one.
struct MeasuredSweep {
    std::optional<double> fieldMin;
    std::optional<double> fieldMax;
    std::optional<double> frequency;
};
// Loads the measured spectrum for a fit as "Get Exp File" loads it: a file of one value per line
// as the suite writes it, a spectrometer's file or a field/intensity text file (its axis and
// frequency returned). A refusal is an error.
MeasuredSweep loadFitSpectrum(const std::string& path, SpectrumTrace& trace, int& pointCount);
// A value as typed back into a field for the picture: enough digits to stand for the double.
std::string fittedText(double value);
// The measured spectra's peak-to-peak, over all of them.
double peakToPeak(std::span<const double> values);

// A program the fit can run: its resources, dialog and fit.
template <class Record>
struct FitProgram {
    std::string_view name;
    const platform::ProgramResources& (*resources)();
    std::function<std::unique_ptr<platform::DialogProcedure>()> makeDialog;
    std::function<Record&(platform::DialogProcedure&)> record;
    const fitting::ProgramFit<Record>& fit;
};

// The option that loads a program's second measured spectrum ("--exp-normal"); empty without.
template <class Record>
std::string secondSpectrumOption(const fitting::ProgramFit<Record>& fit) {
    return fit.second.measured == nullptr ? std::string() : "--exp-" + std::string(fit.second.name);
}

template <class Record>
int runFit(const FitProgram<Record>& program, std::span<const std::string_view> arguments,
           std::ostream& out) {
    const fitting::ProgramFit<Record>& programFit = program.fit;
    const auto& table = programFit.target.parameters();
    const std::span<const ParameterDescription<Record>> described(table);
    const std::string secondOption = secondSpectrumOption(programFit);
    FitArguments fit;
    ArgumentCursor cursor(program.name, arguments);
    while (!cursor.done()) {
        const std::string_view argument = cursor.next();
        if (const auto assignment = splitAssignment(argument)) {
            fit.assignments.push_back(checkAssignment(program.name, described, *assignment));
        } else if (!secondOption.empty() && argument == secondOption) {
            fit.secondExperimental = std::string(cursor.valueOf(argument));
        } else if (!takeFitOption(cursor, argument, fit)) {
            unknownArgument(program.name, argument);
        }
    }
    checkGridOrientations(program.name, described,
                          std::span<const CheckedAssignment>(fit.assignments));
    requireFitInputs(program.name, fit,
                     secondOption.empty() ? std::string("--exp FILE")
                                          : "--exp FILE or " + secondOption + " FILE");
    const platform::ProgramResources& resources = program.resources();
    // Every output named before the fit runs, written only when all of it has succeeded.
    PendingOutputs outputs(program.name, fit.force);
    if (fit.experimental) {
        outputs.input("--exp", std::filesystem::path(*fit.experimental));
    }
    if (fit.secondExperimental) {
        outputs.input(secondOption, std::filesystem::path(*fit.secondExperimental));
    }
    if (fit.output) {
        outputs.name("--out", std::filesystem::path(*fit.output));
    }
    if (fit.report) {
        outputs.name("--report", std::filesystem::path(*fit.report));
    }
    outputs.namePictures(fit.pictures);

    // The measured files, each loaded as "Get Exp File" loads it into its own trace.
    struct Measured {
        const std::string* path;
        SpectrumTrace Record::*trace;
    };
    std::vector<Measured> files;
    if (fit.experimental) {
        files.push_back({&*fit.experimental, programFit.measured});
    }
    if (fit.secondExperimental) {
        files.push_back({&*fit.secondExperimental, programFit.second.measured});
    }
    const auto loadFiles = [&files](Record& into) {
        for (const auto& file : files) {
            loadFitSpectrum(*file.path, into.*file.trace, into.sweep.pointCount);
        }
    };

    // The measured file's sweep comes first, so that one given on the command line wins.
    {
        auto probe = std::make_unique<SpectrumTrace>();
        int points = kTraceCapacity;
        const MeasuredSweep sweep = loadFitSpectrum(*files.front().path, *probe, points);
        if (files.size() > 1) {
            // Both spectra are compared on one sweep.
            int otherPoints = kTraceCapacity;
            const MeasuredSweep other = loadFitSpectrum(*files[1].path, *probe, otherPoints);
            const bool sameAxis =
                sweep.fieldMin.has_value() == other.fieldMin.has_value() &&
                (!sweep.fieldMin ||
                 (static_cast<float>(*sweep.fieldMin) == static_cast<float>(*other.fieldMin) &&
                  static_cast<float>(*sweep.fieldMax) == static_cast<float>(*other.fieldMax)));
            if (points != otherPoints || !sameAxis) {
                throw UsageError(std::string(program.name) + ": --exp and " + secondOption +
                                 " must hold spectra of one sweep (" + std::to_string(points) +
                                 " and " + std::to_string(otherPoints) + " points)");
            }
        }
        std::vector<CheckedAssignment> fromFile;
        const auto add = [&](SweepPart part, const std::optional<double>& value) {
            const auto* parameter = findSweepParameter(described, part);
            if (!value || parameter == nullptr) {
                return;
            }
            const bool given =
                std::any_of(fit.assignments.begin(), fit.assignments.end(),
                            [&](const CheckedAssignment& a) { return a.name == parameter->name; });
            if (!given) {
                fromFile.push_back({parameter->name, "", *value});
            }
        };
        add(SweepPart::low, sweep.fieldMin);
        add(SweepPart::high, sweep.fieldMax);
        add(SweepPart::fixed, sweep.frequency);
        for (auto& assignment : fromFile) {
            fit.sweepTexts.push_back(fittedText(assignment.value));
            assignment.text = fit.sweepTexts.back();
        }
        fit.assignments.insert(fit.assignments.begin(), fromFile.begin(), fromFile.end());
    }
    // The start: the dialog given the assignments, then the measured spectra loaded.
    auto dialog = program.makeDialog();
    Record& record = program.record(*dialog);
    runThroughDialog(resources, *dialog, {},
                     [&](platform::DialogHost& host, platform::UserInput& input) {
                         giveAssignments(host, input, resources, described, record,
                                         std::span<const CheckedAssignment>(fit.assignments));
                         loadFiles(record);
                     });
    const int n = usablePointCount(record.sweep);

    // The request checked on the descriptions, the record and the measured trace's sweep before
    // anything is fitted: what cannot be fitted, or contradicts itself, is refused with its
    // reason; the problem is built as the Fit panel builds it.
    fitting::FitChoices choices;
    choices.request = {fit.varied, fit.ties, {}, fit.included, fit.baseline};
    for (const auto& [name, range] : fit.ranges) {
        choices.request.ranged.push_back(name);
        choices.ranges.push_back({name, range.first, range.second});
    }
    choices.spectra = !fit.experimental        ? fitting::FittedSpectra::second
                      : fit.secondExperimental ? fitting::FittedSpectra::both
                                               : fitting::FittedSpectra::first;
    const fitting::ProgramProblem<Record> built =
        fitting::buildFitProblem(programFit, record, choices);
    if (!built.refusal.empty()) {
        throw UsageError(std::string(program.name) + ": " + built.refusal);
    }
    const fitting::FitProblem& problem = built.problem;
    fitting::FitOptions options;
    options.method = fit.method;
    const fitting::FitResult result = fitting::fitSpectrum(problem, options);

    const double range = peakToPeak(problem.measured);
    printFitTable(out, problem, result, range);
    if (fit.report) {
        std::vector<std::string_view> names;
        if (built.measured.size() > 1) {
            names = {programFit.second.firstName, programFit.second.name};
        }
        outputs.hold(*fit.report, fitReportText(problem, result, range, names),
                     std::string(program.name) + ": fit report in " + *fit.report);
    }

    // The best simulation, as the program computes it with the fitted values.
    auto best = std::make_unique<Record>(*built.base);
    fitting::setFittedValues(built.checked, result.values, *best);
    // At the measured points' fields, as the fit compared it.
    fitting::computeAtSweepFields(programFit.target, *best, Progress{});
    if (fit.output) {
        // The first spectrum compared.
        outputs.hold(*fit.output,
                     spectrumFileText(((*best).*built.simulated.front().trace).first(n)),
                     std::string(program.name) + ": stored the best simulation (" +
                         std::to_string(n) + " points) in " + *fit.output);
    }
    if (fit.pictures.any()) {
        // The program's own plot with the fitted values typed into its fields.
        const auto& varied = built.checked.varied;
        const auto& ties = built.checked.ties;
        auto shown = program.makeDialog();
        Record& shownRecord = program.record(*shown);
        runThroughDialog(
            resources, *shown, fit.pictures,
            [&](platform::DialogHost& host, platform::UserInput& input) {
                giveAssignments(host, input, resources, described, shownRecord,
                                std::span<const CheckedAssignment>(fit.assignments));
                for (std::size_t j = 0; j < varied.size(); ++j) {
                    const std::string text = fittedText(result.values[j]);
                    giveAssignment(host, input, resources, described, shownRecord,
                                   CheckedAssignment{varied[j]->name, text, result.values[j]});
                }
                for (const auto& tie : ties) {
                    const std::string text = fittedText(result.values[tie.leader]);
                    giveAssignment(
                        host, input, resources, described, shownRecord,
                        CheckedAssignment{tie.follower->name, text, result.values[tie.leader]});
                }
                loadFiles(shownRecord);
                host.requestRepaint();
                shown->command(host, programFit.computeCommand, platform::Notification::clicked);
            },
            nullptr, outputs);
    }
    outputs.commit(out);
    return 0;
}

// A program as `eprsim fit` offers it.
struct FitEntry {
    std::string_view name;
    std::function<int(std::span<const std::string_view>, std::ostream&)> run;
    std::function<void(std::ostream&)> help;
};

// The help of eprsim fit PROGRAM.
template <class Record>
void printFitHelp(std::ostream& out, const FitProgram<Record>& program) {
    const std::string secondOption = secondSpectrumOption(program.fit);
    out << "eprsim fit " << program.name
        << (secondOption.empty() ? std::string(" --exp FILE")
                                 : " [--exp FILE] [" + secondOption + " FILE]")
        << " --vary NAME[,NAME ...] [--tie NAME=OTHER ...]\n"
           "    [--range NAME=LOW:HIGH ...] [--method simplex|bobyqa|levmar|global]\n"
           "    [--include LOW:HIGH ...] [--baseline none|constant|linear] [NAME=VALUE ...]\n"
           "    [--out BEST.txt] [--report FILE] [--plot FILE.png] [--figure FILE.svg|pdf|png]\n"
           "    [--force]\n"
           "  Fits the continuous parameters named by --vary to the measured spectrum; NAME=VALUE\n"
           "  sets the start values and the fixed parameters. The simulation is scaled and a\n"
           "  baseline added by linear least squares, so amplitude and offset are never searched.\n"
           "  Without --range a parameter is searched within its bounds narrowed to what the\n"
           "  sweep can show (a g-value between those of the sweep's ends, a width or splitting\n"
           "  between one field step and the sweep's width); a value that ends on a bound is\n"
           "  printed \"at bound\" in place of its uncertainty.\n";
    if (!secondOption.empty()) {
        out << "  The " << program.fit.second.name << " spectrum is fitted with " << secondOption
            << " FILE, both spectra at once (one sweep, shared\n"
               "  parameters, each its own scale and baseline) with --exp FILE as well.\n";
    }
    out << "\nParameters a fit may vary (start, unit):\n";
    for (const auto& parameter : program.fit.target.parameters()) {
        if (parameter.fittable()) {
            printParameterLine(out, parameter.name, startText(parameter), parameter.unit,
                               parameter.meaning);
        }
    }
}

template <class Record>
FitEntry fitEntry(FitProgram<Record> program) {
    return {program.name,
            [program](std::span<const std::string_view> arguments, std::ostream& out) {
                return runFit(program, arguments, out);
            },
            [program](std::ostream& out) { printFitHelp(out, program); }};
}

}  // namespace epr::batch
