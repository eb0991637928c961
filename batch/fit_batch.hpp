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
#include "fitting/bootstrap.hpp"
#include "fitting/fit_problem.hpp"
#include "fitting/fit_request.hpp"
#include "fitting/program_problem.hpp"
#include "fitting/program_set.hpp"
#include "fitting/record_simulation.hpp"
#include "fitting/spectrum_set.hpp"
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
    // A set of spectra: the measured spectra after the first (--exp given again), the
    // assignments of one spectrum alone (@K:NAME=VALUE, K from 1), the parameters fitted per
    // spectrum (--local) and the weights given (--weight K=W).
    std::vector<std::string> moreExperimental;
    std::vector<std::pair<std::size_t, CheckedAssignment>> spectrumAssignments;
    std::vector<std::string> local;
    std::vector<fitting::GivenWeight> weights;
    int bootstrap = 0;  // resamplings of the residuals refitted (--bootstrap N); 0: none
};

// The pairs of varied parameters correlated by more than 0.95, one line each; empty for none.
std::string correlatedPairsText(const fitting::FitProblem& problem,
                                const fitting::FitResult& result);
// The bootstrap's spread of each varied parameter beside its uncertainty from the Jacobian.
std::string bootstrapText(const fitting::FitProblem& problem, const fitting::FitResult& result,
                          const fitting::BootstrapSpread& spread, int samples);
// What --bootstrap adds to a fit's printed lines and report (nothing when not asked for).
std::string bootstrapLines(const fitting::FitProblem& problem, const fitting::FitResult& result,
                           int samples);

// The spectrum number and the NAME=VALUE of a per-spectrum assignment "@K:NAME=VALUE"; nothing
// for an argument that does not start with "@"; a UsageError for one that does but is not of
// that form.
std::optional<std::pair<std::size_t, Assignment>> splitSpectrumAssignment(
    std::string_view argument);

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
// `spectra`, where given, stands for the linear models' lines (a set's lines of each spectrum).
std::string fitReportText(const fitting::FitProblem& problem, const fitting::FitResult& result,
                          double measuredPeakToPeak,
                          std::span<const std::string_view> spectrumNames = {},
                          std::string_view spectra = {});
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

// What a caller in the same process (the Python module) takes from a fit beside what it prints:
// the progress the fit reports to (the simulations made, whether to stop), its status whenever
// the best point improves, then the problem, the result and the best simulation of the first
// spectrum compared, at the measured points.
struct FitObserver {
    Progress progress;
    std::function<void(const fitting::FitStatus&)> watch;
    std::function<void(const fitting::FitProblem&, const fitting::FitResult&,
                       std::span<const float> best)>
        end;
};

// Whether the command line asks for a set of spectra: several --exp, or what only a set takes.
inline bool isSpectrumSet(const FitArguments& fit) {
    return !fit.moreExperimental.empty() || !fit.spectrumAssignments.empty() ||
           !fit.local.empty() || !fit.weights.empty();
}

// Each spectrum's line of a set's result: its rms, noise, weight, scale and baseline.
std::string spectrumSetText(const fitting::SpectrumSet& set, const fitting::FitResult& result,
                            std::span<const std::string> names);

// The program's own plot with the fitted values typed into its fields: `loadFiles` loads the
// measured spectra into the record shown.
template <class Record>
void drawFittedPictures(const FitProgram<Record>& program, const FitArguments& fit,
                        const fitting::CheckedRequest<Record>& checked,
                        std::span<const double> values,
                        std::span<const CheckedAssignment> assignments,
                        const std::function<void(Record&)>& loadFiles, PendingOutputs& outputs) {
    const platform::ProgramResources& resources = program.resources();
    const auto& table = program.fit.target.parameters();
    const std::span<const ParameterDescription<Record>> described(table);
    const auto& varied = checked.varied;
    const auto& ties = checked.ties;
    auto shown = program.makeDialog();
    Record& shownRecord = program.record(*shown);
    runThroughDialog(
        resources, *shown, fit.pictures,
        [&](platform::DialogHost& host, platform::UserInput& input) {
            giveAssignments(host, input, resources, described, shownRecord, assignments);
            for (std::size_t j = 0; j < varied.size(); ++j) {
                const std::string text = fittedText(values[j]);
                giveAssignment(host, input, resources, described, shownRecord,
                               CheckedAssignment{varied[j]->name, text, values[j]});
            }
            for (const auto& tie : ties) {
                const std::string text = fittedText(values[tie.leader]);
                giveAssignment(host, input, resources, described, shownRecord,
                               CheckedAssignment{tie.follower->name, text, values[tie.leader]});
            }
            loadFiles(shownRecord);
            host.requestRepaint();
            shown->command(host, program.fit.computeCommand, platform::Notification::clicked);
        },
        nullptr, outputs);
}

template <class Record>
void drawFittedPictures(const FitProgram<Record>& program, const FitArguments& fit,
                        const fitting::CheckedRequest<Record>& checked,
                        std::span<const double> values,
                        const std::function<void(Record&)>& loadFiles, PendingOutputs& outputs) {
    drawFittedPictures(program, fit, checked, values,
                       std::span<const CheckedAssignment>(fit.assignments), loadFiles, outputs);
}

// The sweep a measured file carries, as assignments of the parameters that show it; a part given
// by `given` (on the command line) is left to it. `texts` keeps the assignments' texts.
template <class Record>
std::vector<CheckedAssignment> sweepAssignments(
    std::span<const ParameterDescription<Record>> described, const MeasuredSweep& sweep,
    const std::function<bool(std::string_view)>& given, std::deque<std::string>& texts) {
    std::vector<CheckedAssignment> fromFile;
    const auto add = [&](SweepPart part, const std::optional<double>& value) {
        const auto* parameter = findSweepParameter(described, part);
        if (value && parameter != nullptr && !given(parameter->name)) {
            texts.push_back(fittedText(*value));
            fromFile.push_back({parameter->name, texts.back(), *value});
        }
    };
    add(SweepPart::low, sweep.fieldMin);
    add(SweepPart::high, sweep.fieldMax);
    add(SweepPart::fixed, sweep.frequency);
    return fromFile;
}

// eprsim fit with several --exp: each spectrum's record made by the dialog from its file's
// sweep, the shared assignments and its own (@K:NAME=VALUE), the set fitted at once.
template <class Record>
int runSetFit(const FitProgram<Record>& program, FitArguments& fit, std::ostream& out,
              const FitObserver& observer = {}) {
    const fitting::ProgramFit<Record>& programFit = program.fit;
    const auto& table = programFit.target.parameters();
    const std::span<const ParameterDescription<Record>> described(table);
    const std::string name(program.name);
    if (!fit.experimental) {
        throw UsageError(name + ": a set of spectra is given by --exp FILE, once per spectrum");
    }
    if (fit.secondExperimental) {
        throw UsageError(name + ": " + secondSpectrumOption(programFit) +
                         " fits a second mode of one spectrum; a set of several --exp takes "
                         "one mode per spectrum");
    }
    std::vector<std::string> paths = {*fit.experimental};
    paths.insert(paths.end(), fit.moreExperimental.begin(), fit.moreExperimental.end());
    const std::size_t count = paths.size();
    for (const auto& [number, assignment] : fit.spectrumAssignments) {
        if (number > count) {
            throw UsageError(
                name + ": @" + std::to_string(number) + ":" + std::string(assignment.name) +
                " names spectrum " + std::to_string(number) + "; there " +
                (count == 1 ? "is 1" : "are " + std::to_string(count)) + " (one per --exp)");
        }
    }
    if (count < 2) {
        throw UsageError(name +
                         ": --local, --weight and @K:NAME=VALUE take a set of spectra "
                         "(--exp given once per spectrum)");
    }
    const platform::ProgramResources& resources = program.resources();
    PendingOutputs outputs(program.name, fit.force);
    for (const auto& path : paths) {
        outputs.input("--exp", std::filesystem::path(path));
    }
    if (fit.output) {
        outputs.name("--out", std::filesystem::path(*fit.output));
    }
    if (fit.report) {
        outputs.name("--report", std::filesystem::path(*fit.report));
    }
    outputs.namePictures(fit.pictures);

    // Each spectrum's record: its file's sweep first, so that one given on the command line
    // wins, then the shared assignments, then its own.
    std::deque<std::string> texts;
    std::vector<std::vector<CheckedAssignment>> assignments(count);
    std::vector<std::unique_ptr<platform::DialogProcedure>> dialogs;
    std::vector<const Record*> records;
    for (std::size_t k = 0; k < count; ++k) {
        auto probe = std::make_unique<SpectrumTrace>();
        int points = kTraceCapacity;
        const MeasuredSweep sweep = loadFitSpectrum(paths[k], *probe, points);
        std::vector<CheckedAssignment> own;
        for (const auto& [number, assignment] : fit.spectrumAssignments) {
            if (number == k + 1) {
                own.push_back(assignment);
            }
        }
        const auto given = [&](std::string_view parameter) {
            const auto named = [&](const CheckedAssignment& a) { return a.name == parameter; };
            return std::any_of(fit.assignments.begin(), fit.assignments.end(), named) ||
                   std::any_of(own.begin(), own.end(), named);
        };
        assignments[k] = sweepAssignments(described, sweep, given, texts);
        assignments[k].insert(assignments[k].end(), fit.assignments.begin(), fit.assignments.end());
        assignments[k].insert(assignments[k].end(), own.begin(), own.end());
        checkGridOrientations(program.name, described,
                              std::span<const CheckedAssignment>(assignments[k]));
        dialogs.push_back(program.makeDialog());
        Record& record = program.record(*dialogs.back());
        runThroughDialog(resources, *dialogs.back(), {},
                         [&](platform::DialogHost& host, platform::UserInput& input) {
                             giveAssignments(host, input, resources, described, record,
                                             std::span<const CheckedAssignment>(assignments[k]));
                             loadFitSpectrum(paths[k], record.*programFit.measured,
                                             record.sweep.pointCount);
                         });
        records.push_back(&record);
    }

    fitting::FitChoices choices;
    choices.request = {fit.varied, fit.ties, {}, fit.included, fit.baseline};
    for (const auto& [parameter, range] : fit.ranges) {
        choices.request.ranged.push_back(parameter);
        choices.ranges.push_back({parameter, range.first, range.second});
    }
    const fitting::ProgramSet<Record> built = fitting::buildSpectrumSet(
        programFit, std::span<const Record* const>(records), choices, fit.local, fit.weights);
    if (!built.refusal.empty()) {
        throw UsageError(name + ": " + built.refusal);
    }
    const fitting::FitProblem& problem = built.set.problem;
    fitting::FitOptions options;
    options.method = fit.method;
    options.watch = observer.watch;
    const fitting::FitResult result = fitting::fitSpectrum(problem, options, observer.progress);

    // The rms is in the first spectrum's units (the weights are relative to its noise).
    const double range = peakToPeak(built.members.front().problem.measured);
    std::vector<std::string> names;
    for (std::size_t k = 0; k < count; ++k) {
        names.push_back("spectrum " + std::to_string(k + 1) + " (" +
                        std::filesystem::path(paths[k]).filename().string() + ")");
    }
    printFitTable(out, problem, result, range);
    const std::string spectra = spectrumSetText(built.set, result, names);
    out << spectra << correlatedPairsText(problem, result);
    const std::string bootstrap = bootstrapLines(problem, result, fit.bootstrap);
    out << bootstrap;
    if (fit.report) {
        outputs.hold(*fit.report, fitReportText(problem, result, range, {}, spectra) + bootstrap,
                     name + ": fit report in " + *fit.report);
    }

    // The first spectrum's best simulation and picture, as a fit of it alone shows them.
    const fitting::ProgramProblem<Record>& first = built.members.front();
    const std::vector<double> values = fitting::memberValues(built.set, 0, result.values);
    auto best = std::make_unique<Record>(*first.base);
    fitting::setFittedValues(first.checked, values, *best);
    fitting::computeAtSweepFields(programFit.target, *best, Progress{});
    const int n = usablePointCount(best->sweep);
    if (observer.end) {
        observer.end(problem, result, ((*best).*first.simulated.front().trace).first(n));
    }
    if (fit.output) {
        outputs.hold(*fit.output,
                     spectrumFileText(((*best).*first.simulated.front().trace).first(n)),
                     name + ": stored the best simulation of spectrum 1 (" + std::to_string(n) +
                         " points) in " + *fit.output);
    }
    if (fit.pictures.any()) {
        const std::function<void(Record&)> loadFirst = [&](Record& into) {
            loadFitSpectrum(paths.front(), into.*programFit.measured, into.sweep.pointCount);
        };
        drawFittedPictures(program, fit, first.checked, values,
                           std::span<const CheckedAssignment>(assignments.front()), loadFirst,
                           outputs);
    }
    outputs.commit(out);
    return 0;
}

template <class Record>
int runFit(const FitProgram<Record>& program, std::span<const std::string_view> arguments,
           std::ostream& out, const FitObserver& observer = {}) {
    const fitting::ProgramFit<Record>& programFit = program.fit;
    const auto& table = programFit.target.parameters();
    const std::span<const ParameterDescription<Record>> described(table);
    const std::string secondOption = secondSpectrumOption(programFit);
    FitArguments fit;
    ArgumentCursor cursor(program.name, arguments);
    while (!cursor.done()) {
        const std::string_view argument = cursor.next();
        if (const auto own = splitSpectrumAssignment(argument)) {
            fit.spectrumAssignments.emplace_back(
                own->first, checkAssignment(program.name, described, own->second));
        } else if (const auto assignment = splitAssignment(argument)) {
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
    if (isSpectrumSet(fit)) {
        return runSetFit(program, fit, out, observer);
    }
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
    const std::function<void(Record&)> loadFiles = [&files](Record& into) {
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
    options.watch = observer.watch;
    const fitting::FitResult result = fitting::fitSpectrum(problem, options, observer.progress);

    const double range = peakToPeak(problem.measured);
    printFitTable(out, problem, result, range);
    const std::string bootstrap = bootstrapLines(problem, result, fit.bootstrap);
    out << bootstrap;
    if (fit.report) {
        std::vector<std::string_view> names;
        if (built.measured.size() > 1) {
            names = {programFit.second.firstName, programFit.second.name};
        }
        outputs.hold(*fit.report, fitReportText(problem, result, range, names) + bootstrap,
                     std::string(program.name) + ": fit report in " + *fit.report);
    }

    // The best simulation, as the program computes it with the fitted values.
    auto best = std::make_unique<Record>(*built.base);
    fitting::setFittedValues(built.checked, result.values, *best);
    // At the measured points' fields, as the fit compared it.
    fitting::computeAtSweepFields(programFit.target, *best, Progress{});
    if (observer.end) {
        observer.end(problem, result, ((*best).*built.simulated.front().trace).first(n));
    }
    if (fit.output) {
        // The first spectrum compared.
        outputs.hold(*fit.output,
                     spectrumFileText(((*best).*built.simulated.front().trace).first(n)),
                     std::string(program.name) + ": stored the best simulation (" +
                         std::to_string(n) + " points) in " + *fit.output);
    }
    if (fit.pictures.any()) {
        drawFittedPictures(program, fit, built.checked, result.values, loadFiles, outputs);
    }
    outputs.commit(out);
    return 0;
}

// A program as `eprsim fit` offers it.
struct FitEntry {
    std::string_view name;
    std::function<int(std::span<const std::string_view>, std::ostream&)> run;
    std::function<void(std::ostream&)> help;
    // `run` with an observer.
    std::function<int(std::span<const std::string_view>, std::ostream&, const FitObserver&)>
        runObserved;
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
           "    [--force] [--exp FILE2 ... [@K:NAME=VALUE ...] [--local NAME[,NAME ...]]\n"
           "    [--weight K=W ...]] [--bootstrap N]\n"
           "  Fits the continuous parameters named by --vary to the measured spectrum; NAME=VALUE\n"
           "  sets the start values and the fixed parameters. The simulation is scaled and a\n"
           "  baseline added by linear least squares, so amplitude and offset are never searched.\n"
           "  Without --range a parameter is searched within its bounds narrowed to what the\n"
           "  sweep can show (a g-value between those of the sweep's ends, a width or splitting\n"
           "  between one field step and the sweep's width); a value that ends on a bound is\n"
           "  printed \"at bound\" in place of its uncertainty. Pairs correlated by more than "
           "0.95\n"
           "  are named; --bootstrap N refits N resamplings of the residuals and prints their\n"
           "  spread beside each uncertainty.\n"
           "  Given more than once, --exp fits a set of spectra with one model (numbered 1, 2,\n"
           "  ... in the order given, each with its own sweep and frequency from its file, scale\n"
           "  and baseline); @K:NAME=VALUE sets NAME for spectrum K alone; --local names varied\n"
           "  parameters fitted per spectrum (printed NAME@1, NAME@2, ...; a parameter tied to a\n"
           "  local one follows it in each spectrum). Each spectrum's residuals are weighted by\n"
           "  the first spectrum's noise over its own (the rms of its high-frequency part);\n"
           "  with --weight K=W spectrum K has the weight W.\n";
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
            [program](std::ostream& out) { printFitHelp(out, program); },
            [program](std::span<const std::string_view> arguments, std::ostream& out,
                      const FitObserver& observer) {
                return runFit(program, arguments, out, observer);
            }};
}

}  // namespace epr::batch
