#include "fitting/difference_steps.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace epr::fitting {

double stepScale(const VariedParameter& parameter, double value) {
    return std::max({std::fabs(value), 1.0e-3 * (parameter.upper - parameter.lower), 1.0e-6});
}

bool centralDifference(Evaluator& evaluator, const FitProblem& problem, std::span<const double> x,
                       std::size_t j, double step, Worker& worker, std::vector<double>& column) {
    const auto& parameter = problem.parameters[j];
    std::vector<double> shifted(x.begin(), x.end());
    const double upper = std::min(x[j] + step, parameter.upper);
    const double lower = std::max(x[j] - step, parameter.lower);
    shifted[j] = upper;
    if (!std::isfinite(evaluator.evaluate(shifted, worker))) {
        return false;
    }
    column = worker.residuals;
    shifted[j] = lower;
    if (!std::isfinite(evaluator.evaluate(shifted, worker)) || !(upper > lower)) {
        return false;
    }
    for (std::size_t i = 0; i < column.size(); ++i) {
        column[i] = (column[i] - worker.residuals[i]) / (upper - lower);
    }
    return true;
}

std::vector<double> differenceSteps(Evaluator& evaluator, const FitProblem& problem,
                                    std::span<const double> x) {
    constexpr std::size_t kTried = std::size(kRelativeSteps);
    const std::size_t p = problem.parameters.size();
    // Every parameter at every step, in parallel.
    std::vector<std::vector<double>> columns(p * kTried);
    std::vector<char> usable(p * kTried, 0);
    evaluator.forEach(p * kTried, [&](std::size_t task, Worker& worker) {
        const std::size_t j = task / kTried;
        const auto& parameter = problem.parameters[j];
        const double step = kRelativeSteps[task % kTried] * stepScale(parameter, x[j]);
        // A step the bounds would cut short on both sides, or that spans much of the range,
        // says nothing about the derivative at x (two such steps would agree by being cut
        // alike).
        const bool fits = (x[j] + step <= parameter.upper || x[j] - step >= parameter.lower) &&
                          step <= kLargestStepOfRange * (parameter.upper - parameter.lower);
        usable[task] =
            fits && centralDifference(evaluator, problem, x, j, step, worker, columns[task]);
    });
    const auto distance = [](const std::vector<double>& a, const std::vector<double>& b) {
        double difference = 0.0;
        double size = 0.0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            difference += (a[i] - b[i]) * (a[i] - b[i]);
            size += b[i] * b[i];
        }
        return size > 0.0 ? std::sqrt(difference / size) : std::numeric_limits<double>::infinity();
    };
    std::vector<double> steps;
    for (std::size_t j = 0; j < p; ++j) {
        // The smallest step that agrees with the next; failing that, the closest agreement; a
        // parameter the spectrum does not change with keeps the smallest step.
        std::size_t chosen = 0;
        double closest = std::numeric_limits<double>::infinity();
        for (std::size_t k = 0; k + 1 < kTried; ++k) {
            const std::size_t a = j * kTried + k;
            if (!usable[a] || !usable[a + 1]) {
                continue;
            }
            const double apart = distance(columns[a], columns[a + 1]);
            if (apart < closest) {
                closest = apart;
                chosen = k;
            }
            if (apart < kStepAgreement) {
                chosen = k;
                break;
            }
        }
        steps.push_back(kRelativeSteps[chosen] * stepScale(problem.parameters[j], x[j]));
    }
    return steps;
}

}  // namespace epr::fitting
