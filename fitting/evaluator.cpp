#include "fitting/evaluator.hpp"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

namespace epr::fitting {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

std::size_t threadCount(const FitOptions& options) {
    if (options.threads > 0) {
        return static_cast<std::size_t>(options.threads);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

void smooth(std::span<double> values, double width, std::vector<double>& scratch) {
    // Three boxes of w points have a full width at half height of about 1.18 w... close enough
    // to width when w = width / 1.2.
    const auto half = static_cast<std::ptrdiff_t>(std::lround(width / 2.4));
    if (half < 1 || values.size() < 3) {
        return;
    }
    const auto n = static_cast<std::ptrdiff_t>(values.size());
    scratch.resize(values.size() + 1);
    for (int pass = 0; pass < 3; ++pass) {
        // Running sums; the box shrinks at the ends, so a sloping edge stays where it was.
        scratch[0] = 0.0;
        for (std::ptrdiff_t i = 0; i < n; ++i) {
            scratch[static_cast<std::size_t>(i + 1)] =
                scratch[static_cast<std::size_t>(i)] + values[static_cast<std::size_t>(i)];
        }
        for (std::ptrdiff_t i = 0; i < n; ++i) {
            const std::ptrdiff_t reach = std::min({half, i, n - 1 - i});
            const double sum = scratch[static_cast<std::size_t>(i + reach + 1)] -
                               scratch[static_cast<std::size_t>(i - reach)];
            values[static_cast<std::size_t>(i)] = sum / static_cast<double>(2 * reach + 1);
        }
    }
}

Evaluator::Evaluator(const FitProblem& problem, const FitOptions& options, const Progress& progress)
    : problem_(problem), options_(options), progress_(progress), bestSum_(kInfinity) {
    for (std::size_t i = 0; i < problem.measured.size(); ++i) {
        if (problem.included.empty() || (i < problem.included.size() && problem.included[i])) {
            included_.push_back(i);
        }
    }
    const std::size_t n = threadCount(options);
    for (std::size_t k = 0; k < n; ++k) {
        auto worker = std::make_unique<Worker>();
        worker->simulation = problem.makeSimulation();
        worker->trace.assign(problem.measured.size(), 0.0);
        worker->raw.assign(problem.measured.size(), 0.0);
        worker->residuals.assign(included_.size(), 0.0);
        workers_.push_back(std::move(worker));
    }
    measured_ = problem.measured;
    best_.reserve(problem.parameters.size());
    for (const auto& parameter : problem.parameters) {
        best_.push_back(parameter.start);
    }
}

double Evaluator::pointPlace(std::size_t point) const {
    const double n = static_cast<double>(problem_.measured.size());
    return n > 1.0 ? 2.0 * static_cast<double>(point) / (n - 1.0) - 1.0 : 0.0;
}

void Evaluator::beginStage(double width) {
    smoothing_ = width;
    measured_ = problem_.measured;
    std::vector<double> scratch;
    smooth(measured_, width, scratch);
    const std::lock_guard lock(bestMutex_);
    bestSum_ = kInfinity;
}

LinearModel Evaluator::linearModel(std::span<const double> trace) const {
    const int columns = problem_.baseline == Baseline::none       ? 1
                        : problem_.baseline == Baseline::constant ? 2
                                                                  : 3;
    Eigen::Matrix3d normal = Eigen::Matrix3d::Zero();
    Eigen::Vector3d right = Eigen::Vector3d::Zero();
    for (const std::size_t i : included_) {
        const Eigen::Vector3d row(trace[i], 1.0, pointPlace(i));
        normal += row * row.transpose();
        right += row * measured_[i];
    }
    const auto block = normal.topLeftCorner(columns, columns);
    const Eigen::VectorXd solution = block.colPivHouseholderQr().solve(right.head(columns)).eval();
    LinearModel model;
    model.scale = std::isfinite(solution[0]) ? solution[0] : 0.0;
    model.offset = columns > 1 && std::isfinite(solution[1]) ? solution[1] : 0.0;
    model.slope = columns > 2 && std::isfinite(solution[2]) ? solution[2] : 0.0;
    return model;
}

std::vector<double> Evaluator::modelTrace(std::span<const double> trace,
                                          const LinearModel& model) const {
    std::vector<double> result(trace.size());
    for (std::size_t i = 0; i < trace.size(); ++i) {
        result[i] = model.scale * trace[i] + model.offset + model.slope * pointPlace(i);
    }
    return result;
}

double Evaluator::evaluate(std::span<const double> values, Worker& worker) {
    ++simulations_;
    progress_.report(0, simulations_.load());
    // A search that runs off to an infinite value has found no spectrum there.
    if (!std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); })) {
        return kInfinity;
    }
    if (!worker.simulation->simulate(values, worker.trace)) {
        return kInfinity;
    }
    worker.raw = worker.trace;
    smooth(worker.trace, smoothing_, worker.scratch);
    const LinearModel model = linearModel(worker.trace);
    double sum = 0.0;
    for (std::size_t k = 0; k < included_.size(); ++k) {
        const std::size_t i = included_[k];
        const double fitted =
            model.scale * worker.trace[i] + model.offset + model.slope * pointPlace(i);
        worker.residuals[k] = measured_[i] - fitted;
        sum += worker.residuals[k] * worker.residuals[k];
    }
    if (!std::isfinite(sum)) {
        return kInfinity;
    }
    const std::lock_guard lock(bestMutex_);
    if (sum < bestSum_) {
        bestSum_ = sum;
        best_.assign(values.begin(), values.end());
        bestTrace_ = worker.raw;
    }
    return sum;
}

double Evaluator::sumOfSquares(std::span<const double> trace) const {
    const LinearModel model = linearModel(trace);
    double sum = 0.0;
    for (const std::size_t i : included_) {
        const double residual =
            measured_[i] - (model.scale * trace[i] + model.offset + model.slope * pointPlace(i));
        sum += residual * residual;
    }
    return sum;
}

std::vector<double> Evaluator::bestTrace() const {
    const std::lock_guard lock(bestMutex_);
    return bestTrace_;
}

void Evaluator::forEach(std::size_t count, const std::function<void(std::size_t, Worker&)>& task) {
    const std::size_t threads = std::min(count, workers_.size());
    if (threads <= 1) {
        for (std::size_t index = 0; index < count; ++index) {
            task(index, *workers_[0]);
        }
        return;
    }
    std::atomic<std::size_t> next{0};
    std::vector<std::jthread> pool;
    for (std::size_t t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            for (std::size_t index = next++; index < count; index = next++) {
                task(index, *workers_[t]);
            }
        });
    }
}

bool Evaluator::shouldStop() const {
    if (!cancelled_.load() && progress_.stopRequested()) {
        cancelled_ = true;
    }
    return cancelled_.load() || simulations_.load() >= options_.maxSimulations;
}

std::vector<double> Evaluator::bestValues() const {
    const std::lock_guard lock(bestMutex_);
    return best_;
}

double Evaluator::bestSum() const {
    const std::lock_guard lock(bestMutex_);
    return bestSum_;
}

}  // namespace epr::fitting
