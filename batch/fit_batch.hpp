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
// Refuses what cannot be fitted: no --exp, no --vary.
void requireFitInputs(std::string_view program, const FitArguments& fit);

// One varied parameter's line of the result: name, start, fitted value, uncertainty, unit.
void printFitTable(std::ostream& out, const fitting::FitProblem& problem,
                   const fitting::FitResult& result, double measuredPeakToPeak);
// The table, the linear model and the correlation matrix as a text file's contents.
std::string fitReportText(const fitting::FitProblem& problem, const fitting::FitResult& result,
                          double measuredPeakToPeak);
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

// A program the fit can run: its descriptions, resources, dialog and computation.
template <class Record>
struct FitProgram {
    std::string_view name;
    const platform::ProgramResources& (*resources)();
    std::function<std::unique_ptr<platform::DialogProcedure>()> makeDialog;
    std::function<Record&(platform::DialogProcedure&)> record;
    fitting::FitTarget<Record> target;
    SpectrumTrace Record::*experimental = nullptr;
    int computeCommand = 1;
};

// What a caller in the same process (the Python module) takes from a fit beside what it prints:
// the problem just before it is fitted, to watch its simulations, giving the progress the fit
// reports to; then the result with the best simulation at the measured points.
struct FitObserver {
    std::function<Progress(fitting::FitProblem&)> begin;
    std::function<void(const fitting::FitProblem&, const fitting::FitResult&,
                       std::span<const float> best)>
        end;
};

template <class Record>
int runFit(const FitProgram<Record>& program, std::span<const std::string_view> arguments,
           std::ostream& out, const FitObserver& observer = {}) {
    const auto& table = program.target.parameters();
    const std::span<const ParameterDescription<Record>> described(table);
    FitArguments fit;
    ArgumentCursor cursor(program.name, arguments);
    while (!cursor.done()) {
        const std::string_view argument = cursor.next();
        if (const auto assignment = splitAssignment(argument)) {
            fit.assignments.push_back(checkAssignment(program.name, described, *assignment));
        } else if (!takeFitOption(cursor, argument, fit)) {
            unknownArgument(program.name, argument);
        }
    }
    checkGridOrientations(program.name, described,
                          std::span<const CheckedAssignment>(fit.assignments));
    requireFitInputs(program.name, fit);
    const platform::ProgramResources& resources = program.resources();
    // Every output named before the fit runs, written only when all of it has succeeded.
    PendingOutputs outputs(program.name, fit.force);
    if (fit.experimental) {
        outputs.input("--exp", std::filesystem::path(*fit.experimental));
    }
    if (fit.output) {
        outputs.name("--out", std::filesystem::path(*fit.output));
    }
    if (fit.report) {
        outputs.name("--report", std::filesystem::path(*fit.report));
    }
    outputs.namePictures(fit.pictures);

    // The measured file's sweep comes first, so that one given on the command line wins.
    {
        auto probe = std::make_unique<SpectrumTrace>();
        int points = kTraceCapacity;
        const MeasuredSweep sweep = loadFitSpectrum(*fit.experimental, *probe, points);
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
    // The start: the dialog given the assignments, then the measured spectrum loaded.
    auto dialog = program.makeDialog();
    Record& record = program.record(*dialog);
    runThroughDialog(resources, *dialog, {},
                     [&](platform::DialogHost& host, platform::UserInput& input) {
                         giveAssignments(host, input, resources, described, record,
                                         std::span<const CheckedAssignment>(fit.assignments));
                         loadFitSpectrum(*fit.experimental, record.*program.experimental,
                                         record.sweep.pointCount);
                     });
    const int n = usablePointCount(record.sweep);
    const SpectrumTrace& measuredTrace = record.*program.experimental;

    // The request checked on the descriptions and the measured trace's sweep before anything
    // is fitted: what cannot be fitted, or contradicts itself, is refused with its reason.
    fitting::FitRequest request{fit.varied, fit.ties, {}, fit.included, fit.baseline};
    for (const auto& ranged : fit.ranges) {
        request.ranged.push_back(ranged.first);
    }
    const fitting::CheckedRequest<Record> checked =
        fitting::checkFitRequest(described, record.sweep, request);
    if (!checked.refusal.empty()) {
        throw UsageError(std::string(program.name) + ": " + checked.refusal);
    }
    fitting::FitProblem problem;
    for (int i = 0; i < n; ++i) {
        problem.measured.push_back(measuredTrace.values[static_cast<std::size_t>(i)]);
    }
    problem.included = checked.included;
    problem.baseline = fit.baseline;
    problem.firstField = record.sweep.fieldMin;
    problem.fieldStep =
        n > 1 ? (static_cast<double>(record.sweep.fieldMax) - record.sweep.fieldMin) / (n - 1)
              : 0.0;
    problem.frequency = record.sweep.frequency;
    const std::vector<const ParameterDescription<Record>*>& varied = checked.varied;
    for (const auto* parameter : varied) {
        const double start = parameter->get(record);
        fitting::VariedParameter v{
            parameter->name,         parameter->unit,         start,
            parameter->bounds.lower, parameter->bounds.upper, fitting::stepKindOf(*parameter)};
        if (fit.method == fitting::Method::global) {
            // Without a range a global search looks within a quarter of the start around it.
            const double reach = std::max(0.25 * std::fabs(start), 1.0e-3);
            v.lower = std::max(v.lower, start - reach);
            v.upper = std::min(v.upper, start + reach);
        }
        for (const auto& [rangeName, range] : fit.ranges) {
            if (rangeName == parameter->name) {
                v.lower = range.first;
                v.upper = range.second;
            }
        }
        problem.parameters.push_back(v);
    }
    for (const auto& tie : checked.fixedTies) {
        // Tied to a fixed parameter: it takes that value once.
        tie.follower->set(record, tie.leader->get(record));
    }
    const std::vector<fitting::Tie<Record>>& ties = checked.ties;
    const Record base = record;
    const fitting::FitTarget<Record>& target = program.target;
    problem.makeSimulation = [&base, &target, varied, ties] {
        return std::make_unique<fitting::RecordSimulation<Record>>(base, target, varied, ties,
                                                                   Progress{});
    };
    fitting::FitOptions options;
    options.method = fit.method;
    const Progress progress = observer.begin ? observer.begin(problem) : Progress{};
    const fitting::FitResult result = fitting::fitSpectrum(problem, options, progress);

    double low = problem.measured.empty() ? 0.0 : problem.measured.front();
    double high = low;
    for (const double value : problem.measured) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    printFitTable(out, problem, result, high - low);
    if (fit.report) {
        outputs.hold(*fit.report, fitReportText(problem, result, high - low),
                     std::string(program.name) + ": fit report in " + *fit.report);
    }

    // The best simulation, as the program computes it with the fitted values.
    auto best = std::make_unique<Record>(base);
    for (std::size_t j = 0; j < varied.size(); ++j) {
        varied[j]->set(*best, result.values[j]);
    }
    for (const auto& tie : ties) {
        tie.follower->set(*best, result.values[tie.leader]);
    }
    // At the measured points' fields, as the fit compared it.
    fitting::computeAtSweepFields(target, *best, Progress{});
    if (observer.end) {
        observer.end(problem, result, ((*best).*target.simulated).first(n));
    }
    if (fit.output) {
        outputs.hold(*fit.output, spectrumFileText(((*best).*target.simulated).first(n)),
                     std::string(program.name) + ": stored the best simulation (" +
                         std::to_string(n) + " points) in " + *fit.output);
    }
    if (fit.pictures.any()) {
        // The program's own plot with the fitted values typed into its fields.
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
                loadFitSpectrum(*fit.experimental, shownRecord.*program.experimental,
                                shownRecord.sweep.pointCount);
                host.requestRepaint();
                shown->command(host, program.computeCommand, platform::Notification::clicked);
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
    // `run` with an observer.
    std::function<int(std::span<const std::string_view>, std::ostream&, const FitObserver&)>
        runObserved;
};

// The help of eprsim fit PROGRAM.
template <class Record>
void printFitHelp(std::ostream& out, const FitProgram<Record>& program) {
    out << "eprsim fit " << program.name
        << " --exp FILE --vary NAME[,NAME ...] [--tie NAME=OTHER ...]\n"
           "    [--range NAME=LOW:HIGH ...] [--method simplex|bobyqa|levmar|global]\n"
           "    [--include LOW:HIGH ...] [--baseline none|constant|linear] [NAME=VALUE ...]\n"
           "    [--out BEST.txt] [--report FILE] [--plot FILE.png] [--figure FILE.svg|pdf|png]\n"
           "    [--force]\n"
           "  Fits the continuous parameters named by --vary to the measured spectrum; NAME=VALUE\n"
           "  sets the start values and the fixed parameters. The simulation is scaled and a\n"
           "  baseline added by linear least squares, so amplitude and offset are never searched.\n"
           "\nParameters a fit may vary (start, unit):\n";
    for (const auto& parameter : program.target.parameters()) {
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
