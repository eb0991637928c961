#pragma once

// A simulator's fit run from Python: `eprsim fit PROGRAM ARGUMENTS` in this process, the same
// arguments checked by the same rules, and its result taken as numbers. The caller watches the
// fit from another thread: the best rms residual so far and the simulations made, and may ask
// it to stop, which keeps the best point.

#include <atomic>
#include <limits>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace epr::python {

class FitWatch {
  public:
    void requestStop() { stop_ = true; }
    bool stopRequested() const { return stop_; }
    int simulations() const { return simulations_; }
    void setSimulations(int count) { simulations_ = count; }
    // The rms residual of the best point so far, on the spectra as they are over the included
    // points; infinite before the first.
    double bestRms() const {
        const std::lock_guard lock(mutex_);
        return bestRms_;
    }
    void offer(double rms) {
        const std::lock_guard lock(mutex_);
        if (rms < bestRms_) {
            bestRms_ = rms;
        }
    }

  private:
    std::atomic<bool> stop_{false};
    std::atomic<int> simulations_{0};
    mutable std::mutex mutex_;
    double bestRms_ = std::numeric_limits<double>::infinity();
};

struct FitOutcome {
    std::vector<std::string> names;  // the varied parameters, in the order given
    std::vector<std::string> units;
    std::vector<double> start;
    std::vector<double> values;
    std::vector<double> uncertainties;  // one standard deviation; not a number where not estimated
    std::vector<bool> determined;       // false where the spectrum does not depend on it
    std::vector<bool> atBound;          // true where a bound of the search held the value
    std::vector<double> correlation;    // row by row, names x names
    double rms = 0.0;
    double startRms = 0.0;
    double scale = 0.0;
    std::vector<double> field;     // the measured points' fields in gauss
    std::vector<double> measured;  // the measured spectrum on them
    std::vector<double> best;      // the best simulation, at the measured points' fields
    std::vector<double> model;     // scale x best + baseline
    int simulations = 0;
    double seconds = 0.0;
    bool cancelled = false;
    std::string table;  // what eprsim fit prints
};

// Runs the fit of simulator `program` with `arguments` (--exp FILE, --vary ..., NAME=VALUE ...).
// A refused request is a batch::UsageError with the batch's message.
FitOutcome runProgramFit(std::string_view program, std::span<const std::string> arguments,
                         FitWatch& watch);

}  // namespace epr::python
