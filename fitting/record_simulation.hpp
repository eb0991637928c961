#pragma once

// A program's simulator as a fit runs it: a record of its own (a copy of the program's record
// with the fixed parameters as set), the varied parameters set by their descriptions before
// every computation, tied parameters following their leaders, and every point simulated at the
// field of the measured point it is compared with.

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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

// Where the target's kernel puts the physics of its points for this record.
template <class Record>
TracePlacement tracePlacement(const FitTarget<Record>& target, const Record& record) {
    return target.placementOf != nullptr ? target.placementOf(record) : target.placement;
}

// The target's computation with the physics of point i at the field of the record's point i,
// where a measured trace on the record's sweep has it: the kernel runs on the sweep its
// placement asks for, and the record keeps its own sweep.
template <class Record>
Completion computeAtSweepFields(const FitTarget<Record>& target, Record& record,
                                const Progress& progress) {
    const SweepSettings sweep = record.sweep;
    record.sweep = sweepForFields(sweep, tracePlacement(target, record));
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

// One simulated trace of the record a fit compares, over its first `points` values (all of
// the fit's trace when 0).
template <class Record>
struct SimulatedPart {
    SpectrumTrace Record::*trace = nullptr;
    std::size_t points = 0;
};

template <class Record>
class RecordSimulation final : public Simulation {
  public:
    // The fit's trace is the target's simulated trace, or `parts` one after the other (the two
    // modes of one computation).
    RecordSimulation(const Record& base, const FitTarget<Record>& target,
                     std::vector<const ParameterDescription<Record>*> varied,
                     std::vector<Tie<Record>> ties, Progress progress,
                     std::vector<SimulatedPart<Record>> parts = {})
        : record_(std::make_unique<Record>(base)),
          target_(target),
          varied_(std::move(varied)),
          ties_(std::move(ties)),
          progress_(std::move(progress)),
          parts_(std::move(parts)) {
        if (parts_.empty()) {
            parts_.push_back({target_.simulated, 0});
        }
    }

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
        std::size_t at = 0;
        for (const auto& part : parts_) {
            const SpectrumTrace& simulated = (*record_).*(part.trace);
            const std::size_t wanted = part.points > 0 ? part.points : trace.size();
            const std::size_t n = std::min(
                {wanted, simulated.values.size(), trace.size() - std::min(at, trace.size())});
            for (std::size_t i = 0; i < n; ++i) {
                trace[at + i] = static_cast<double>(simulated.values[i]);
            }
            at += wanted;
        }
        return true;
    }

  private:
    std::unique_ptr<Record> record_;
    const FitTarget<Record>& target_;
    std::vector<const ParameterDescription<Record>*> varied_;
    std::vector<Tie<Record>> ties_;
    Progress progress_;
    std::vector<SimulatedPart<Record>> parts_;
};

}  // namespace epr::fitting

namespace epr::fitting {

// A spectrum of its own that a program computes beside its first (Dunmerrow's normal mode):
// its name, its simulated trace and the measured trace it is fitted to.
template <class Record>
struct SecondSpectrum {
    std::string_view name;       // "normal"
    std::string_view firstName;  // what the first spectrum is then called: "parallel"
    SpectrumTrace Record::*simulated = nullptr;
    SpectrumTrace Record::*measured = nullptr;
};

// How the window gives a fitted value that has no control of its own: through a parameter that
// has one (Quellary's E/D through its up-down's step), with what it says of the change.
template <class Record>
struct StandIn {
    const ParameterDescription<Record>* parameter = nullptr;
    double value = 0.0;
    std::string note;
};

// A program as its fits see it, in the window and in the batch alike: the target, the measured
// trace it is fitted to and the command that computes the spectrum from the fields.
template <class Record>
struct ProgramFit {
    FitTarget<Record> target;
    SpectrumTrace Record::*measured = nullptr;
    int computeCommand = 1;
    // A second spectrum, fitted alone or with the first (each with its own scale and baseline).
    SecondSpectrum<Record> second{};
    // Why a parameter takes no part in the spectrum of this record (a species switched off, a
    // component of intensity 0); empty when it does. The Fit panel leaves such a parameter
    // out and eprsim fit refuses it. None: every parameter takes part.
    std::function<std::string(const Record&, const ParameterDescription<Record>&)> inactive;
    // Whether the program's g-values put lines at 0.714484 frequency / g, so that the sweep
    // bounds their search (not so for an isotropic g behind effective g-values).
    bool gValuesPlaceLines = true;
    // None: every parameter without a control is set on the record.
    std::function<std::optional<StandIn<Record>>(const ParameterDescription<Record>&, double)>
        standIn;
};

}  // namespace epr::fitting
