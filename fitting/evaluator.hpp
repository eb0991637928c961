#pragma once

// The fit's objective: simulate, scale and add the baseline by linear least squares, and sum
// the squared residual over the included points. Keeps the best point seen by any thread and
// counts the simulations.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "fitting/fit_problem.hpp"

namespace epr::fitting {

// The linear part of the model at one simulation: model = scale s + offset + slope x, with x
// the point's place around the middle of the trace, -1 ... 1.
struct LinearModel {
    double scale = 0.0;
    double offset = 0.0;
    double slope = 0.0;
};

// One simulator with its buffers, used by one thread at a time.
struct Worker {
    std::unique_ptr<Simulation> simulation;
    std::vector<double> trace;  // the last simulation, as compared (smoothed in a coarse stage)
    std::vector<double> raw;    // the last simulation as it came
    std::vector<double> residuals;
    std::vector<double> scratch;
};

// Smooths `values` in place over about `width` points: three running means, close to a
// Gaussian of that full width at half height. `scratch` is working storage.
void smooth(std::span<double> values, double width, std::vector<double>& scratch);

class Evaluator {
  public:
    Evaluator(const FitProblem& problem, const FitOptions& options, const Progress& progress);

    std::size_t parameterCount() const { return problem_.parameters.size(); }
    std::size_t residualCount() const { return included_.size(); }
    std::size_t workerCount() const { return workers_.size(); }
    Worker& worker(std::size_t index) { return *workers_[index]; }

    // Compares smoothed spectra from now on: both the measured and every simulated trace are
    // smoothed over about `width` points (0: not at all). A coarse stage widens the basin of a
    // line that starts far from its place; the best point of the stage before is kept as the
    // start, its sum is forgotten.
    void beginStage(double width);

    // The sum of squared residuals at `values`, its residuals left in the worker; infinite when
    // no spectrum could be made. Every evaluation counts as one simulation.
    double evaluate(std::span<const double> values, Worker& worker);
    // The model's linear part for the worker's last trace.
    LinearModel linearModel(std::span<const double> trace) const;
    // scale s + offset + slope x at every point.
    std::vector<double> modelTrace(std::span<const double> trace, const LinearModel& model) const;

    // Runs `task(index, worker)` for index 0 ... count - 1 on the workers in parallel.
    void forEach(std::size_t count, const std::function<void(std::size_t, Worker&)>& task);

    // True once the fit should end: cancelled or out of simulations.
    bool shouldStop() const;
    bool cancelled() const { return cancelled_.load(); }
    int simulations() const { return simulations_.load(); }

    std::vector<double> bestValues() const;
    double bestSum() const;
    // The simulation at the best values, as it came (not smoothed).
    std::vector<double> bestTrace() const;
    // The sum of squared residuals of a simulated trace against the spectra as now compared.
    double sumOfSquares(std::span<const double> trace) const;
    double pointPlace(std::size_t point) const;  // x of a point, -1 ... 1

  private:
    const FitProblem& problem_;
    const FitOptions& options_;
    const Progress& progress_;
    std::vector<std::size_t> included_;
    std::vector<double> measured_;  // as compared: smoothed in a coarse stage
    double smoothing_ = 0.0;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::atomic<int> simulations_{0};
    mutable std::atomic<bool> cancelled_{false};
    mutable std::mutex bestMutex_;
    std::vector<double> best_;
    std::vector<double> bestTrace_;
    double bestSum_;
};

}  // namespace epr::fitting
