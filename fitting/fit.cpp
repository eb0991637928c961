#include <ceres/ceres.h>
#include <nlopt.h>

#include <Eigen/Dense>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <numeric>
#include <random>
#include <thread>

#include "fitting/difference_steps.hpp"
#include "fitting/evaluator.hpp"
#include "fitting/fit_problem.hpp"
#include "fitting/uncertainty.hpp"

namespace epr::fitting {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
std::vector<double> starts(const FitProblem& problem) {
    std::vector<double> x;
    for (const auto& parameter : problem.parameters) {
        x.push_back(std::clamp(parameter.start, parameter.lower, parameter.upper));
    }
    return x;
}

// ---- derivative-free local searches (NLopt) -------------------------------------------------

// Relative change of the parameters at which a search ends: on the spectra as they are, and on
// a smoothed stage, which only has to bring the lines near their place for the next one.
constexpr double kFineTolerance = 1.0e-7;
constexpr double kCoarseTolerance = 1.0e-4;

struct NloptContext {
    Evaluator* evaluator;
    Worker* worker;
    nlopt_opt opt;
};

double nloptObjective(unsigned n, const double* x, double*, void* data) {
    auto* context = static_cast<NloptContext*>(data);
    if (context->evaluator->shouldStop()) {
        nlopt_force_stop(context->opt);
        return kInfinity;
    }
    return context->evaluator->evaluate(std::span<const double>(x, n), *context->worker);
}

void localSearch(Evaluator& evaluator, const FitProblem& problem, nlopt_algorithm algorithm,
                 std::vector<double> x, Worker& worker, int budget,
                 double tolerance = kFineTolerance) {
    const auto n = static_cast<unsigned>(x.size());
    nlopt_opt opt = nlopt_create(algorithm, n);
    std::vector<double> lower;
    std::vector<double> upper;
    std::vector<double> steps;
    for (std::size_t j = 0; j < x.size(); ++j) {
        const auto& parameter = problem.parameters[j];
        lower.push_back(parameter.lower);
        upper.push_back(parameter.upper);
        // The first simplex spans two per cent of the value (or of the range near 0): a line
        // moves by about that much of its field for a g-value changed by it.
        const double size = std::max(std::fabs(x[j]), 1.0e-2 * (parameter.upper - parameter.lower));
        steps.push_back(std::max(0.02 * size, 1.0e-9));
    }
    nlopt_set_lower_bounds(opt, lower.data());
    nlopt_set_upper_bounds(opt, upper.data());
    nlopt_set_initial_step(opt, steps.data());
    nlopt_set_xtol_rel(opt, tolerance);
    nlopt_set_ftol_rel(opt, 1.0e-5 * tolerance);
    nlopt_set_maxeval(opt, std::max(budget, 1));
    NloptContext context{&evaluator, &worker, opt};
    nlopt_set_min_objective(opt, nloptObjective, &context);
    double minimum = 0.0;
    nlopt_optimize(opt, x.data(), &minimum);
    nlopt_destroy(opt);
}

// ---- Levenberg-Marquardt (Ceres) with a Jacobian of parallel finite differences --------------

class SpectrumResidual final : public ceres::CostFunction {
  public:
    SpectrumResidual(Evaluator& evaluator, const FitProblem& problem, std::vector<double> steps)
        : evaluator_(evaluator), problem_(problem), steps_(std::move(steps)) {
        set_num_residuals(static_cast<int>(evaluator.residualCount()));
        mutable_parameter_block_sizes()->push_back(static_cast<int>(evaluator.parameterCount()));
    }

    bool Evaluate(double const* const* parameters, double* residuals,
                  double** jacobians) const override {
        const std::size_t p = evaluator_.parameterCount();
        const std::size_t m = evaluator_.residualCount();
        const std::vector<double> x(parameters[0], parameters[0] + p);
        Worker& centre = evaluator_.worker(0);
        if (!std::isfinite(evaluator_.evaluate(x, centre))) {
            return false;
        }
        std::copy(centre.residuals.begin(), centre.residuals.end(), residuals);
        if (jacobians == nullptr || jacobians[0] == nullptr) {
            return true;
        }
        // Central differences with the steps chosen for this spectrum: both sides of every
        // column run in parallel, so they cost the wall time of one side on enough cores.
        std::vector<char> usable(p, 0);
        evaluator_.forEach(p, [&](std::size_t j, Worker& worker) {
            std::vector<double> column;
            if (!centralDifference(evaluator_, problem_, x, j, steps_[j], worker, column)) {
                return;
            }
            for (std::size_t i = 0; i < m; ++i) {
                // Row-major m x p.
                jacobians[0][i * p + j] = column[i];
            }
            usable[j] = 1;
        });
        return std::all_of(usable.begin(), usable.end(), [](char u) { return u != 0; });
    }

  private:
    Evaluator& evaluator_;
    const FitProblem& problem_;
    std::vector<double> steps_;
};

class StopWhenAsked final : public ceres::IterationCallback {
  public:
    explicit StopWhenAsked(const Evaluator& evaluator) : evaluator_(evaluator) {}
    ceres::CallbackReturnType operator()(const ceres::IterationSummary&) override {
        return evaluator_.shouldStop() ? ceres::SOLVER_ABORT : ceres::SOLVER_CONTINUE;
    }

  private:
    const Evaluator& evaluator_;
};

void levenbergMarquardt(Evaluator& evaluator, const FitProblem& problem, std::vector<double> x,
                        bool coarse = false) {
    ceres::Problem::Options problemOptions;
    problemOptions.cost_function_ownership = ceres::DO_NOT_TAKE_OWNERSHIP;
    ceres::Problem ceresProblem(problemOptions);
    SpectrumResidual residual(evaluator, problem, differenceSteps(evaluator, problem, x));
    ceresProblem.AddResidualBlock(&residual, nullptr, x.data());
    for (std::size_t j = 0; j < x.size(); ++j) {
        ceresProblem.SetParameterLowerBound(x.data(), static_cast<int>(j),
                                            problem.parameters[j].lower);
        ceresProblem.SetParameterUpperBound(x.data(), static_cast<int>(j),
                                            problem.parameters[j].upper);
    }
    ceres::Solver::Options options;
    options.trust_region_strategy_type = ceres::LEVENBERG_MARQUARDT;
    // Start with moderate steps: a full Gauss-Newton step can jump into the neighbouring
    // minimum (a hyperfine line off by one).
    options.initial_trust_region_radius = 1.0;
    options.linear_solver_type = ceres::DENSE_QR;
    options.max_num_iterations = 100;
    // Single-precision spectra: a relative change of the sum below 1e-9 is rounding.
    options.function_tolerance = 1.0e-9;
    options.parameter_tolerance = 1.0e-8;
    if (coarse) {
        // A smoothed stage only brings the lines near their place for the next one.
        options.function_tolerance = 1.0e-6;
        options.parameter_tolerance = kCoarseTolerance;
    }
    options.gradient_tolerance = 1.0e-12;
    options.logging_type = ceres::SILENT;
    options.minimizer_progress_to_stdout = false;
    StopWhenAsked stop(evaluator);
    options.callbacks.push_back(&stop);
    ceres::Solver::Summary summary;
    ceres::Solve(options, &ceresProblem, &summary);
}

// ---- global search: local searches from starts spread over the box, in parallel -------------

// Starts spread over the box: a Latin hypercube (each parameter's range cut into `count` slices,
// every slice taken once; a logarithmic parameter's range in its logarithm), drawn from a fixed
// seed so that a fit is repeatable.
std::vector<std::vector<double>> spreadStarts(const FitProblem& problem, std::size_t count,
                                              unsigned seed) {
    std::mt19937 random(seed);
    const auto uniform = [&random] { return (static_cast<double>(random()) + 0.5) / 4294967296.0; };
    std::vector<std::vector<double>> points(count, std::vector<double>(problem.parameters.size()));
    std::vector<std::size_t> slices(count);
    for (std::size_t j = 0; j < problem.parameters.size(); ++j) {
        std::iota(slices.begin(), slices.end(), std::size_t{0});
        for (std::size_t i = count; i > 1; --i) {
            std::swap(slices[i - 1], slices[random() % i]);
        }
        const auto& parameter = problem.parameters[j];
        // A width or splitting over decades: evenly in its logarithm.
        const bool logarithmic =
            parameter.spreadFrom > 0.0 && parameter.upper > parameter.spreadFrom;
        const double low = logarithmic ? std::log(parameter.spreadFrom) : parameter.lower;
        const double high = logarithmic ? std::log(parameter.upper) : parameter.upper;
        for (std::size_t i = 0; i < count; ++i) {
            const double place =
                (static_cast<double>(slices[i]) + uniform()) / static_cast<double>(count);
            const double value = low + place * (high - low);
            points[i][j] =
                logarithmic ? std::clamp(std::exp(value), parameter.lower, parameter.upper) : value;
        }
    }
    return points;
}

// The multi-start's sizes per varied parameter: starts spread over the box (one simulation
// each), local searches from the best of them, and each search's simulations. They depend on
// nothing but the problem, so a fit gives the same result on any number of cores.
constexpr std::size_t kSpreadStartsPerParameter = 24;
constexpr std::size_t kSearchesPerParameter = 4;
constexpr int kSearchBudgetPerParameter = 10;
constexpr int kFewestSearchSimulations = 40;

// A global search on a smoothed stage (or on the spectra as they are when no stage is smoothed):
// one simulation at every spread start, then a short local search from the given start and from
// the best of the others, each on a thread of its own. The best point of them all is where the
// finer stages go on from; a fine search finishes with Levenberg-Marquardt.
void globalSearch(Evaluator& evaluator, const FitProblem& problem, const FitOptions& options,
                  bool coarse) {
    const std::size_t p = problem.parameters.size();
    std::vector<std::vector<double>> points =
        spreadStarts(problem, kSpreadStartsPerParameter * p, options.seed);
    points.insert(points.begin(), starts(problem));
    std::vector<double> sums(points.size(), kInfinity);
    evaluator.forEach(points.size(), [&](std::size_t i, Worker& worker) {
        if (!evaluator.shouldStop()) {
            sums[i] = evaluator.evaluate(points[i], worker);
        }
    });
    // The given start, then the others by their sums (equal sums in their order).
    std::vector<std::size_t> order(points.size() - 1);
    std::iota(order.begin(), order.end(), std::size_t{1});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return sums[a] < sums[b]; });
    order.insert(order.begin(), 0);
    order.resize(std::min(order.size(), kSearchesPerParameter * p + 2));
    const int budget =
        std::max(kSearchBudgetPerParameter * static_cast<int>(p), kFewestSearchSimulations);
    evaluator.forEach(order.size(), [&](std::size_t k, Worker& worker) {
        if (!evaluator.shouldStop()) {
            localSearch(evaluator, problem, NLOPT_LN_BOBYQA, points[order[k]], worker, budget,
                        coarse ? kCoarseTolerance : kFineTolerance);
        }
    });
    if (!coarse) {
        levenbergMarquardt(evaluator, problem, evaluator.bestValues());
    }
}

// One fit from the problem's start with the options' method.
FitResult fitOnce(const FitProblem& problem, const FitOptions& options, const Progress& progress) {
    const auto began = std::chrono::steady_clock::now();
    Evaluator evaluator(problem, options, progress);
    FitResult result;
    result.start = starts(problem);
    const double startSum = evaluator.evaluate(result.start, evaluator.worker(0));
    const auto count = static_cast<double>(std::max<std::size_t>(evaluator.residualCount(), 1));
    result.startRms = std::sqrt(startSum / count);

    // Widths of the coarse stages, in points, then the spectra as they are.
    std::size_t shortest = problem.measured.size();
    for (const auto& span : problem.spectrumSpans()) {
        shortest = std::min(shortest, span.count);
    }
    std::vector<double> stages;
    for (const double width : options.coarseWidths) {
        if (width > 0.0 && width * 8.0 <= static_cast<double>(shortest)) {
            stages.push_back(width);
        }
    }
    stages.push_back(0.0);
    if (options.fromNearMinimum) {
        stages = {0.0};
    }
    for (std::size_t stage = 0; stage < stages.size(); ++stage) {
        const double width = stages[stage];
        const FitProblem& bounded = problem;
        if (problem.parameters.empty() || evaluator.shouldStop()) {
            break;
        }
        evaluator.beginStage(width, static_cast<int>(stage), static_cast<int>(stages.size()));
        const std::vector<double> from = evaluator.bestValues();
        if (width == 0.0 && stages.size() > 1) {
            // The start competes with where the coarse stages ended: they must never leave the
            // fit worse than it.
            evaluator.evaluate(from, evaluator.worker(0));
            evaluator.evaluate(result.start, evaluator.worker(0));
        }
        if (options.fromNearMinimum) {
            levenbergMarquardt(evaluator, bounded, from);
            break;
        }
        switch (options.method) {
            case Method::simplex:
                localSearch(evaluator, bounded, NLOPT_LN_NELDERMEAD, evaluator.bestValues(),
                            evaluator.worker(0), options.maxSimulations);
                break;
            case Method::bobyqa:
                localSearch(evaluator, bounded, NLOPT_LN_BOBYQA, evaluator.bestValues(),
                            evaluator.worker(0), options.maxSimulations);
                break;
            case Method::levmar:
            case Method::global:
                // A global search looks through the whole box once, on the coarsest stage.
                if (options.method == Method::global) {
                    // Then the basin is found: Levenberg-Marquardt follows it through the finer
                    // stages, its Jacobian's simulations in parallel.
                    if (width == stages.front()) {
                        globalSearch(evaluator, problem, options, width > 0.0);
                    } else {
                        levenbergMarquardt(evaluator, bounded, evaluator.bestValues(), width > 0.0);
                    }
                    break;
                }
                // Far from the minimum the linearised steps mislead: each stage takes the
                // simplex first; on the spectra as they are Levenberg-Marquardt finishes.
                localSearch(evaluator, bounded, NLOPT_LN_NELDERMEAD, evaluator.bestValues(),
                            evaluator.worker(0), options.maxSimulations / 4,
                            width > 0.0 ? kCoarseTolerance : kFineTolerance);
                if (width == 0.0) {
                    levenbergMarquardt(evaluator, bounded, evaluator.bestValues());
                }
                break;
        }
    }
    if (stages.size() > 1) {
        // The result is judged on the spectra as they are.
        evaluator.beginStage(0.0, static_cast<int>(stages.size()) - 1,
                             static_cast<int>(stages.size()));
    }
    result.cancelled = evaluator.cancelled();
    // The best point on the spectra as they are, whichever stage found it: a fit stopped in a
    // smoothed stage keeps no point worse than the start.
    result.values = evaluator.resultValues();
    describeBestPoint(evaluator, problem, result, options.uncertainties);
    result.simulations = evaluator.simulations();
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return result;
}

}  // namespace

}  // namespace epr::fitting

namespace epr::fitting {

namespace {

// B = 0.714484 frequency / g, gauss and MHz.
constexpr double kResonance = 0.714484;
// Lines shifted by these many splittings: a comb one or two lines off.
constexpr double kCombShifts[] = {-2.0, -1.0, 1.0, 2.0};
// Two ends whose sums of squares differ by less than this many times the residual variance lie
// within the noise of each other (about two standard deviations of one parameter's chi-square).
constexpr double kWithinNoise = 4.0;
// Values this many of their uncertainties apart are different minima.
constexpr double kApart = 3.0;

// The start, then for each splitting the start with its g moved so that the lines along its
// axis shift by -2, -1, +1 and +2 splittings (those inside the g's box).
std::vector<std::vector<double>> hyperfineStarts(const FitProblem& problem) {
    std::vector<double> start;
    for (const auto& parameter : problem.parameters) {
        start.push_back(std::clamp(parameter.start, parameter.lower, parameter.upper));
    }
    std::vector<std::vector<double>> points = {start};
    const double resonance = kResonance * problem.frequency;
    for (const auto& pair : problem.splittings) {
        if (pair.g >= start.size() || pair.splitting >= start.size() || !(resonance > 0.0)) {
            continue;
        }
        const auto& g = problem.parameters[pair.g];
        const double field = resonance / start[pair.g];
        const double splitting = std::fabs(start[pair.splitting]);
        for (const double shift : kCombShifts) {
            const double moved = field + shift * splitting;
            if (!(moved > 0.0) || !(splitting > 0.0)) {
                continue;
            }
            const double value = resonance / moved;
            if (value >= g.lower && value <= g.upper && std::isfinite(value)) {
                std::vector<double> point = start;
                point[pair.g] = value;
                points.push_back(std::move(point));
            }
        }
    }
    return points;
}

std::size_t includedCount(const FitProblem& problem) {
    if (problem.included.empty()) {
        return problem.measured.size();
    }
    return static_cast<std::size_t>(
        std::count(problem.included.begin(), problem.included.end(), true));
}

// The fits from every start side by side, the cores shared out among them; the best by its
// rms on the spectra as they are, with the end of another start that the noise cannot tell
// from it.
FitResult fitFromHyperfineStarts(const FitProblem& problem, const FitOptions& options,
                                 const Progress& progress) {
    const auto began = std::chrono::steady_clock::now();
    const std::vector<std::vector<double>> points = hyperfineStarts(problem);
    const std::size_t cores = options.threads > 0
                                  ? static_cast<std::size_t>(options.threads)
                                  : std::max<std::size_t>(1, std::thread::hardware_concurrency());
    const std::size_t side = std::min(points.size(), cores);
    FitOptions each = options;
    each.threads = static_cast<int>(std::max<std::size_t>(1, cores / side));
    // The watcher hears of a better point than any start has shown it, one call at a time.
    std::mutex watchMutex;
    double watchedRms = std::numeric_limits<double>::infinity();
    if (options.watch) {
        each.watch = [&](const FitStatus& status) {
            const std::lock_guard lock(watchMutex);
            if (status.bestRms <= watchedRms) {
                watchedRms = status.bestRms;
                options.watch(status);
            }
        };
    }
    std::vector<FitResult> results(points.size());
    std::atomic<std::size_t> next{0};
    {
        std::vector<std::jthread> pool;
        for (std::size_t t = 0; t < side; ++t) {
            pool.emplace_back([&] {
                for (std::size_t k = next++; k < points.size(); k = next++) {
                    FitProblem own = problem;
                    for (std::size_t j = 0; j < own.parameters.size(); ++j) {
                        own.parameters[j].start = points[k][j];
                    }
                    results[k] = fitOnce(own, each, progress);
                }
            });
        }
    }
    std::size_t best = 0;
    int simulations = 0;
    for (std::size_t k = 0; k < results.size(); ++k) {
        simulations += results[k].simulations;
        if (results[k].rms < results[best].rms) {
            best = k;
        }
    }
    FitResult result = std::move(results[best]);
    // Reported from the user's start, whichever start won.
    result.start = points.front();
    if (best != 0) {
        result.startRms = results.front().startRms;
    }
    const auto m = static_cast<double>(std::max<std::size_t>(includedCount(problem), 1));
    const double variance = result.rms * result.rms;
    double closest = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < results.size(); ++k) {
        if (k == best || !std::isfinite(results[k].rms) || !(variance > 0.0)) {
            continue;
        }
        const double excess = m * (results[k].rms * results[k].rms - variance) / variance;
        bool apart = false;
        for (std::size_t j = 0; j < result.values.size(); ++j) {
            const double sigma = result.uncertainties[j];
            apart = apart || (std::isfinite(sigma) &&
                              std::fabs(results[k].values[j] - result.values[j]) > kApart * sigma);
        }
        if (apart && excess < kWithinNoise && excess < closest) {
            closest = excess;
            result.otherMinimum = results[k].values;
            result.otherRms = results[k].rms;
        }
    }
    result.simulations = simulations;
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return result;
}

}  // namespace

FitResult fitSpectrum(const FitProblem& problem, const FitOptions& options,
                      const Progress& progress) {
    if (options.method != Method::levmar || !options.hyperfineStarts || options.fromNearMinimum ||
        problem.splittings.empty() || hyperfineStarts(problem).size() < 2) {
        return fitOnce(problem, options, progress);
    }
    return fitFromHyperfineStarts(problem, options, progress);
}

}  // namespace epr::fitting
