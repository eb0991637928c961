#pragma once

// The fit's objective: simulate, scale and add the baseline of each spectrum by linear least
// squares, and sum the squared residual over the included points. Keeps the best point of the
// stage for the searches, the best point on the spectra as they are for the result, and counts
// the simulations.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "fitting/fit_problem.hpp"

namespace epr::fitting {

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

    // Compares smoothed spectra from now on: both the measured and every simulated spectrum are
    // smoothed over about `width` points (0: not at all). A coarse stage widens the basin of a
    // line that starts far from its place; the best point of the stage before is kept as the
    // start, its sum is forgotten. `stage` of `stages` is what a watcher is told.
    void beginStage(double width, int stage = 0, int stages = 1);

    // The sum of squared residuals at `values`, its residuals left in the worker; infinite when
    // no spectrum could be made. Every evaluation counts as one simulation.
    double evaluate(std::span<const double> values, Worker& worker);
    // Each spectrum's linear model for a trace, against the spectra as now compared.
    std::vector<LinearModel> linearModels(std::span<const double> trace) const;
    // The models' scale s + offset + slope x at every point.
    std::vector<double> modelTrace(std::span<const double> trace,
                                   std::span<const LinearModel> models) const;

    // Runs `task(index, worker)` for index 0 ... count - 1 on the workers in parallel.
    void forEach(std::size_t count, const std::function<void(std::size_t, Worker&)>& task);

    // True once the fit should end: cancelled or out of simulations.
    bool shouldStop() const;
    bool cancelled() const { return cancelled_.load(); }
    int simulations() const { return simulations_.load(); }

    // The stage's best point, where its searches go on from.
    std::vector<double> bestValues() const;
    double bestSum() const;
    // The best point of every stage judged on the spectra as they are, and its simulation as
    // it came: the fit's result, never worse than the first point evaluated.
    std::vector<double> resultValues() const;
    std::vector<double> resultTrace() const;
    // The sum of squared residuals of a simulated trace against the spectra as now compared.
    double sumOfSquares(std::span<const double> trace) const;
    // Each spectrum's rms residual (unweighted) of a simulated trace against the spectra as now
    // compared.
    std::vector<double> spectrumRms(std::span<const double> trace) const;

  private:
    // The sum of squared residuals of `trace` against `measured` (residuals left in
    // `residuals` when given), each spectrum's linear model solved over its included points.
    double compare(std::span<const double> trace, std::span<const double> measured,
                   std::span<double> residuals) const;
    void tellWatcher();  // with resultMutex_ held

    const FitProblem& problem_;
    const FitOptions& options_;
    const Progress& progress_;
    std::vector<FitProblem::Span> spans_;
    std::vector<std::vector<std::size_t>> includedBySpectrum_;  // indices within each spectrum
    std::vector<std::size_t> included_;                         // indices of the whole trace
    std::vector<double> measured_;  // as compared: smoothed in a coarse stage
    std::vector<double> weights_;   // each spectrum's
    double smoothing_ = 0.0;
    int stage_ = 0;
    int stages_ = 0;  // 0 until the first stage begins: the start is no stage
    std::vector<std::unique_ptr<Worker>> workers_;
    std::atomic<int> simulations_{0};
    mutable std::atomic<bool> cancelled_{false};
    mutable std::mutex bestMutex_;
    std::vector<double> best_;
    double bestSum_;
    mutable std::mutex resultMutex_;
    std::vector<double> result_;
    std::vector<double> resultTrace_;
    std::vector<double> resultModel_;
    double resultSum_;
};

}  // namespace epr::fitting
