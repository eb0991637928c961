#include "fitting/bootstrap.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <thread>

namespace epr::fitting {

namespace {

// Each refit starts at the minimum: its budget of simulations per varied parameter.
constexpr int kRefitSimulationsPerParameter = 200;

// The resampled spectrum `sample`: the best fit plus residuals drawn from the same spectrum's
// included points; points the fit does not see keep their measured values.
std::vector<double> resampled(const FitProblem& problem, const FitResult& result, unsigned seed,
                              int sample) {
    std::seed_seq sequence{seed, static_cast<unsigned>(sample)};
    std::mt19937_64 random(sequence);
    std::vector<double> measured = problem.measured;
    std::vector<std::size_t> seen;
    for (const auto& span : problem.spectrumSpans()) {
        seen.clear();
        for (std::size_t i = span.first; i < span.first + span.count; ++i) {
            if (problem.included.empty() || (i < problem.included.size() && problem.included[i])) {
                seen.push_back(i);
            }
        }
        if (seen.empty()) {
            continue;
        }
        std::uniform_int_distribution<std::size_t> pick(0, seen.size() - 1);
        for (const std::size_t i : seen) {
            const std::size_t from = seen[pick(random)];
            measured[i] = result.bestFit[i] + (problem.measured[from] - result.bestFit[from]);
        }
    }
    return measured;
}

}  // namespace

BootstrapSpread bootstrapSpread(const FitProblem& problem, const FitResult& result, int samples,
                                unsigned seed, int threads) {
    const std::size_t p = problem.parameters.size();
    BootstrapSpread spread;
    spread.spread.assign(p, std::numeric_limits<double>::quiet_NaN());
    if (samples <= 0 || p == 0 || result.bestFit.size() != problem.measured.size() ||
        result.values.size() != p) {
        return spread;
    }
    const auto count = static_cast<std::size_t>(samples);
    std::vector<std::vector<double>> refitted(count);
    std::vector<int> simulations(count, 0);
    const auto refit = [&](std::size_t sample) {
        FitProblem own = problem;
        own.measured = resampled(problem, result, seed, static_cast<int>(sample));
        for (std::size_t j = 0; j < p; ++j) {
            own.parameters[j].start = result.values[j];
        }
        FitOptions options;
        options.threads = 1;
        options.fromNearMinimum = true;
        options.uncertainties = false;
        options.maxSimulations = kRefitSimulationsPerParameter * static_cast<int>(p);
        const FitResult fitted = fitSpectrum(own, options);
        simulations[sample] = fitted.simulations;
        if (std::isfinite(fitted.rms) && !fitted.cancelled) {
            refitted[sample] = fitted.values;
        }
    };
    const std::size_t workers = std::min<std::size_t>(
        count, threads > 0 ? static_cast<std::size_t>(threads)
                           : std::max(1u, std::thread::hardware_concurrency()));
    std::atomic<std::size_t> next{0};
    {
        std::vector<std::jthread> pool;
        for (std::size_t t = 0; t < workers; ++t) {
            pool.emplace_back([&] {
                for (std::size_t sample = next++; sample < count; sample = next++) {
                    refit(sample);
                }
            });
        }
    }
    std::vector<double> sum(p, 0.0);
    for (std::size_t sample = 0; sample < count; ++sample) {
        spread.simulations += simulations[sample];
        if (refitted[sample].size() == p) {
            ++spread.refits;
            for (std::size_t j = 0; j < p; ++j) {
                sum[j] += refitted[sample][j];
            }
        }
    }
    if (spread.refits < 2) {
        return spread;
    }
    for (std::size_t j = 0; j < p; ++j) {
        const double mean = sum[j] / spread.refits;
        double squares = 0.0;
        for (const auto& values : refitted) {
            if (values.size() == p) {
                squares += (values[j] - mean) * (values[j] - mean);
            }
        }
        spread.spread[j] = std::sqrt(squares / (spread.refits - 1));
    }
    return spread;
}

}  // namespace epr::fitting
