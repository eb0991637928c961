#include "fitting/evaluator.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "fitting/linear_model.hpp"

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
    : problem_(problem),
      options_(options),
      progress_(progress),
      spans_(problem.spectrumSpans()),
      bestSum_(kInfinity),
      resultSum_(kInfinity) {
    for (const auto& span : spans_) {
        auto& own = includedBySpectrum_.emplace_back();
        for (std::size_t i = 0; i < span.count; ++i) {
            const std::size_t at = span.first + i;
            if (problem.included.empty() ||
                (at < problem.included.size() && problem.included[at])) {
                own.push_back(i);
                included_.push_back(at);
            }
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
    weights_.assign(spans_.size(), 1.0);
    for (std::size_t s = 0; s < spans_.size() && s < problem.weights.size(); ++s) {
        weights_[s] = problem.weights[s];
    }
    best_.reserve(problem.parameters.size());
    for (const auto& parameter : problem.parameters) {
        best_.push_back(parameter.start);
    }
    result_ = best_;
}

void Evaluator::beginStage(double width, int stage, int stages) {
    smoothing_ = width;
    measured_ = problem_.measured;
    std::vector<double> scratch;
    for (const auto& span : spans_) {
        smooth(std::span<double>(measured_).subspan(span.first, span.count), width, scratch);
    }
    {
        const std::lock_guard lock(bestMutex_);
        bestSum_ = kInfinity;
    }
    const std::lock_guard lock(resultMutex_);
    stage_ = stage;
    stages_ = stages;
    tellWatcher();
}

double Evaluator::compare(std::span<const double> trace, std::span<const double> measured,
                          std::span<double> residuals) const {
    double sum = 0.0;
    std::size_t k = 0;
    for (std::size_t s = 0; s < spans_.size(); ++s) {
        const auto& span = spans_[s];
        const std::span<const double> own = measured.subspan(span.first, span.count);
        const std::span<const double> simulated = trace.subspan(span.first, span.count);
        const LinearModel model =
            solveLinearModel(own, simulated, includedBySpectrum_[s], problem_.baseline);
        // A constant weight leaves the spectrum's own linear model as it is.
        const double weight = weights_[s];
        for (const std::size_t i : includedBySpectrum_[s]) {
            const double residual =
                weight * (own[i] - modelValue(model, simulated[i], pointPlace(i, span.count)));
            if (!residuals.empty()) {
                residuals[k] = residual;
            }
            ++k;
            sum += residual * residual;
        }
    }
    return sum;
}

std::vector<LinearModel> Evaluator::linearModels(std::span<const double> trace) const {
    std::vector<LinearModel> models;
    for (std::size_t s = 0; s < spans_.size(); ++s) {
        const auto& span = spans_[s];
        models.push_back(solveLinearModel(
            std::span<const double>(measured_).subspan(span.first, span.count),
            trace.subspan(span.first, span.count), includedBySpectrum_[s], problem_.baseline));
    }
    return models;
}

std::vector<double> Evaluator::modelTrace(std::span<const double> trace,
                                          std::span<const LinearModel> models) const {
    std::vector<double> result(trace.size(), 0.0);
    for (std::size_t s = 0; s < spans_.size() && s < models.size(); ++s) {
        const auto& span = spans_[s];
        for (std::size_t i = 0; i < span.count && span.first + i < trace.size(); ++i) {
            result[span.first + i] =
                modelValue(models[s], trace[span.first + i], pointPlace(i, span.count));
        }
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
    for (const auto& span : spans_) {
        smooth(std::span<double>(worker.trace).subspan(span.first, span.count), smoothing_,
               worker.scratch);
    }
    const double sum = compare(worker.trace, measured_, worker.residuals);
    if (!std::isfinite(sum)) {
        return kInfinity;
    }
    {
        const std::lock_guard lock(bestMutex_);
        if (sum < bestSum_) {
            bestSum_ = sum;
            best_.assign(values.begin(), values.end());
        }
    }
    // The result is judged on the spectra as they are, whatever the stage compares.
    const double unsmoothed = smoothing_ > 0.0 ? compare(worker.raw, problem_.measured, {}) : sum;
    if (!std::isfinite(unsmoothed)) {
        return sum;
    }
    const std::lock_guard lock(resultMutex_);
    if (unsmoothed < resultSum_) {
        resultSum_ = unsmoothed;
        result_.assign(values.begin(), values.end());
        resultTrace_ = worker.raw;
        if (options_.watch) {
            tellWatcher();
        }
    }
    return sum;
}

void Evaluator::tellWatcher() {
    if (!options_.watch || stages_ == 0) {
        return;
    }
    if (!resultTrace_.empty()) {
        ModelFit fit = fitLinearModels(problem_, resultTrace_);
        resultModel_ = std::move(fit.model);
    }
    const auto count = static_cast<double>(std::max<std::size_t>(included_.size(), 1));
    FitStatus status;
    status.stage = stage_;
    status.stages = stages_;
    status.smoothing = smoothing_;
    status.bestRms = std::sqrt(resultSum_ / count);
    status.simulations = simulations_.load();
    status.bestModel = resultModel_;
    options_.watch(status);
}

double Evaluator::sumOfSquares(std::span<const double> trace) const {
    return compare(trace, measured_, {});
}

std::vector<double> Evaluator::spectrumRms(std::span<const double> trace) const {
    std::vector<double> rms;
    for (std::size_t s = 0; s < spans_.size(); ++s) {
        const auto& span = spans_[s];
        const std::span<const double> own =
            std::span<const double>(measured_).subspan(span.first, span.count);
        const std::span<const double> simulated = trace.subspan(span.first, span.count);
        const LinearModel model =
            solveLinearModel(own, simulated, includedBySpectrum_[s], problem_.baseline);
        double sum = 0.0;
        for (const std::size_t i : includedBySpectrum_[s]) {
            const double residual =
                own[i] - modelValue(model, simulated[i], pointPlace(i, span.count));
            sum += residual * residual;
        }
        const auto seen =
            static_cast<double>(std::max<std::size_t>(includedBySpectrum_[s].size(), 1));
        rms.push_back(std::sqrt(sum / seen));
    }
    return rms;
}

std::vector<double> Evaluator::resultValues() const {
    const std::lock_guard lock(resultMutex_);
    return result_;
}

std::vector<double> Evaluator::resultTrace() const {
    const std::lock_guard lock(resultMutex_);
    return resultTrace_;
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
