#pragma once

// A program's simulator as a fit runs it: a record of its own (a copy of the program's record
// with the fixed parameters as set), the varied parameters set by their descriptions before
// every computation, tied parameters following their leaders, and every point simulated at the
// field of the measured point it is compared with.

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "fitting/fit_problem.hpp"
#include "shell/parameter_description.hpp"
#include "shell/progress.hpp"
#include "shell/spectrum_trace.hpp"
#include "shell/trace_placement.hpp"

namespace epr::fitting {

// What a fit needs of a program: its descriptions, its computation, the trace it fills and
// where its kernel puts the physics of that trace's points.
template <class Record>
struct FitTarget {
    const ParameterTable<Record>& (*parameters)();
    std::function<Completion(Record&, const Progress&)> compute;
    SpectrumTrace Record::*simulated = nullptr;
    TracePlacement placement = TracePlacement::onSweep;
    // For a program whose placement follows its settings (a model that puts its lines at
    // their true fields): the placement of the record, in place of `placement`.
    TracePlacement (*placementOf)(const Record&) = nullptr;
};

// The target's computation with the physics of point i at the field of the record's point i,
// where a measured trace on the record's sweep has it: the kernel runs on the sweep its
// placement asks for, and the record keeps its own sweep.
template <class Record>
Completion computeAtSweepFields(const FitTarget<Record>& target, Record& record,
                                const Progress& progress) {
    const SweepSettings sweep = record.sweep;
    record.sweep = sweepForFields(
        sweep, target.placementOf != nullptr ? target.placementOf(record) : target.placement);
    const Completion completion = target.compute(record, progress);
    record.sweep = sweep;
    return completion;
}

// A parameter that follows another: `follower` takes the value of varied parameter `leader`.
template <class Record>
struct Tie {
    const ParameterDescription<Record>* follower = nullptr;
    std::size_t leader = 0;
};

template <class Record>
class RecordSimulation final : public Simulation {
  public:
    RecordSimulation(const Record& base, const FitTarget<Record>& target,
                     std::vector<const ParameterDescription<Record>*> varied,
                     std::vector<Tie<Record>> ties, Progress progress)
        : record_(std::make_unique<Record>(base)),
          target_(target),
          varied_(std::move(varied)),
          ties_(std::move(ties)),
          progress_(std::move(progress)) {}

    bool simulate(std::span<const double> values, std::span<double> trace) override {
        for (std::size_t j = 0; j < varied_.size(); ++j) {
            varied_[j]->set(*record_, values[j]);
        }
        for (const auto& tie : ties_) {
            tie.follower->set(*record_, values[tie.leader]);
        }
        if (computeAtSweepFields(target_, *record_, progress_) == Completion::cancelled) {
            return false;
        }
        const SpectrumTrace& simulated = (*record_).*(target_.simulated);
        const std::size_t n = std::min(trace.size(), simulated.values.size());
        for (std::size_t i = 0; i < n; ++i) {
            trace[i] = static_cast<double>(simulated.values[i]);
        }
        return true;
    }

  private:
    std::unique_ptr<Record> record_;
    const FitTarget<Record>& target_;
    std::vector<const ParameterDescription<Record>*> varied_;
    std::vector<Tie<Record>> ties_;
    Progress progress_;
};

}  // namespace epr::fitting

namespace epr::fitting {

// A program as its fits see it, in the window and in the batch alike: the target, the measured
// trace it is fitted to and the command that computes the spectrum from the fields.
template <class Record>
struct ProgramFit {
    FitTarget<Record> target;
    SpectrumTrace Record::*measured = nullptr;
    int computeCommand = 1;
};

}  // namespace epr::fitting
