#include "python/fit_run.hpp"

#include <memory>
#include <sstream>

#include "batch/fit_batch.hpp"
#include "eprsim/program_list.hpp"
#include "fitpanel/fit_panel_model.hpp"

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

// A simulation of the fit that tells the watch each spectrum's rms residual, as the Fit panel
// shows its best one.
class WatchedSimulation final : public fitting::Simulation {
  public:
    WatchedSimulation(std::unique_ptr<fitting::Simulation> inner,
                      const fitting::FitProblem& problem, FitWatch& watch)
        : inner_(std::move(inner)), problem_(problem), watch_(watch) {}

    bool simulate(std::span<const double> values, std::span<double> trace) override {
        if (!inner_->simulate(values, trace)) {
            return false;
        }
        watch_.offer(
            fitpanel::residualOf(problem_.measured, trace, problem_.included, problem_.baseline)
                .rms);
        return true;
    }

  private:
    std::unique_ptr<fitting::Simulation> inner_;
    const fitting::FitProblem& problem_;
    FitWatch& watch_;
};

}  // namespace

FitOutcome runProgramFit(std::string_view program, std::span<const std::string> arguments,
                         FitWatch& watch) {
    const batch::FitEntry* entry = fitEntryOf(program);
    if (entry == nullptr) {
        throw batch::UsageError("fit: no program '" + std::string(program) + "' to fit");
    }
    FitOutcome outcome;
    batch::FitObserver observer;
    observer.begin = [&watch](fitting::FitProblem& problem) {
        problem.makeSimulation = [&problem, &watch, inner = problem.makeSimulation] {
            return std::make_unique<WatchedSimulation>(inner(), problem, watch);
        };
        Progress progress;
        progress.reach = [&watch](int, int simulations) { watch.setSimulations(simulations); };
        progress.cancelled = [&watch] { return watch.stopRequested(); };
        return progress;
    };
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
        outcome.correlation = result.correlation;
        outcome.rms = result.rms;
        outcome.startRms = result.startRms;
        outcome.scale = result.scale;
        outcome.measured = problem.measured;
        for (std::size_t i = 0; i < problem.measured.size(); ++i) {
            outcome.field.push_back(problem.firstField +
                                    problem.fieldStep * static_cast<double>(i));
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
