#include "python/fit_run.hpp"

#include <memory>
#include <sstream>

#include "batch/fit_batch.hpp"
#include "eprsim/program_list.hpp"

namespace epr::python {

namespace {

const batch::FitEntry* fitEntryOf(std::string_view name) {
    const batch::FitEntry* found = nullptr;
    programs::forEachProgram([&](auto program) {
        using Entry = decltype(program);
        if constexpr (Entry::identity.kind == programs::ProgramKind::simulator) {
            if (Entry::identity.name == name) {
                found = &Entry::fit();
            }
        }
    });
    return found;
}

}  // namespace

FitOutcome runProgramFit(std::string_view program, std::span<const std::string> arguments,
                         FitWatch& watch) {
    const batch::FitEntry* entry = fitEntryOf(program);
    if (entry == nullptr) {
        throw batch::UsageError("fit: no program '" + std::string(program) + "' to fit");
    }
    FitOutcome outcome;
    batch::FitObserver observer;
    observer.progress.reach = [&watch](int, int simulations) { watch.setSimulations(simulations); };
    observer.progress.cancelled = [&watch] { return watch.stopRequested(); };
    observer.watch = [&watch](const fitting::FitStatus& status) { watch.offer(status.bestRms); };
    observer.end = [&outcome](const fitting::FitProblem& problem, const fitting::FitResult& result,
                              std::span<const float> best) {
        for (const auto& parameter : problem.parameters) {
            outcome.names.push_back(parameter.name);
            outcome.units.push_back(parameter.unit);
        }
        outcome.start = result.start;
        outcome.values = result.values;
        outcome.uncertainties = result.uncertainties;
        outcome.determined = result.determined;
        outcome.atBound = result.atBound;
        outcome.correlation = result.correlation;
        outcome.rms = result.rms;
        outcome.startRms = result.startRms;
        outcome.scale = result.scale;
        outcome.measured = problem.measured;
        for (const auto& span : problem.spectrumSpans()) {  // every spectrum on one sweep
            for (std::size_t i = 0; i < span.count; ++i) {
                outcome.field.push_back(problem.firstField +
                                        problem.fieldStep * static_cast<double>(i));
            }
        }
        outcome.best.assign(best.begin(), best.end());
        outcome.model = result.bestFit;
        outcome.simulations = result.simulations;
        outcome.seconds = result.seconds;
        outcome.cancelled = result.cancelled;
    };
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    std::ostringstream printed;
    entry->runObserved(views, printed, observer);
    outcome.table = printed.str();
    return outcome;
}

}  // namespace epr::python
