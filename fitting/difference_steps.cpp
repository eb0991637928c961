#include "fitting/difference_steps.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "shell/spectrum_trace.hpp"

namespace epr::fitting {

namespace {

// Extremes whose rise or fall to their neighbour is less than this part of the trace's
// peak-to-peak are ripple (of an orientation grid, say), not a line.
constexpr double kLineOfPeakToPeak = 0.1;
// A Gaussian derivative's extremes lie at +-sigma: 2 sigma = 1.699 half widths at half height.
constexpr double kExtremesPerHalfWidth = 1.6986;

std::size_t designedIndex() {
    const auto* one =
        std::find(std::begin(kFeatureStepFactors), std::end(kFeatureStepFactors), 1.0);
    return static_cast<std::size_t>(one - std::begin(kFeatureStepFactors));
}

}  // namespace

double stepScale(const VariedParameter& parameter, double value) {
    return std::max({std::fabs(value), 1.0e-3 * (parameter.upper - parameter.lower), 1.0e-6});
}

double narrowestHalfWidth(std::span<const double> trace) {
    if (trace.size() < 3) {
        return 0.0;
    }
    const auto [low, high] = std::minmax_element(trace.begin(), trace.end());
    const double peakToPeak = *high - *low;
    if (!(peakToPeak > 0.0) || !std::isfinite(peakToPeak)) {
        return 0.0;
    }
    // The extremes in order (a plateau counts once, at its middle).
    struct Extreme {
        double place;
        double value;
    };
    std::vector<Extreme> extremes;
    std::size_t i = 1;
    while (i + 1 < trace.size()) {
        std::size_t end = i;
        while (end + 1 < trace.size() && trace[end + 1] == trace[i]) {
            ++end;
        }
        if (end + 1 >= trace.size()) {
            break;
        }
        const bool peak = trace[i] > trace[i - 1] && trace[i] > trace[end + 1];
        const bool trough = trace[i] < trace[i - 1] && trace[i] < trace[end + 1];
        if (peak || trough) {
            extremes.push_back({0.5 * static_cast<double>(i + end), trace[i]});
        }
        i = end + 1;
    }
    double narrowest = 0.0;
    for (std::size_t k = 0; k + 1 < extremes.size(); ++k) {
        const double rise = std::fabs(extremes[k + 1].value - extremes[k].value);
        if (rise < kLineOfPeakToPeak * peakToPeak) {
            continue;
        }
        const double apart = extremes[k + 1].place - extremes[k].place;
        if (narrowest == 0.0 || apart < narrowest) {
            narrowest = apart;
        }
    }
    return narrowest / kExtremesPerHalfWidth;
}

double featureStep(const FitProblem& problem, const VariedParameter& parameter, double value,
                   double fieldMove) {
    if (!(fieldMove > 0.0) || !std::isfinite(fieldMove)) {
        return 0.0;
    }
    switch (parameter.step) {
        case StepKind::relative:
            return 0.0;
        case StepKind::field:
            return fieldMove;
        case StepKind::gValue: {
            // A line at B = k frequency / g moves by B dg / g.
            const double field =
                static_cast<double>(kResonanceConstant) * problem.frequency / std::fabs(value);
            return field > 0.0 && std::isfinite(field) ? std::fabs(value) * fieldMove / field : 0.0;
        }
        case StepKind::frequency: {
            // The highest field of the sweep moves the most: by B dv / v.
            const std::size_t points = problem.spectrumSpans().front().count;
            const double last =
                problem.firstField +
                problem.fieldStep * static_cast<double>(std::max<std::size_t>(points, 1) - 1);
            const double field = std::max(std::fabs(problem.firstField), std::fabs(last));
            return field > 0.0 ? std::fabs(value) * fieldMove / field : 0.0;
        }
    }
    return 0.0;
}

StepLadder candidateSteps(const FitProblem& problem, std::span<const double> x, std::size_t j,
                          double halfWidthPoints) {
    const auto& parameter = problem.parameters[j];
    const double designed = featureStep(problem, parameter, x[j],
                                        kStepOfHalfWidth * halfWidthPoints * problem.fieldStep);
    StepLadder ladder;
    if (designed > 0.0 && std::isfinite(designed)) {
        for (const double factor : kFeatureStepFactors) {
            ladder.steps.push_back(factor * designed);
        }
        ladder.fallback = designedIndex();
        return ladder;
    }
    for (const double relative : kRelativeSteps) {
        ladder.steps.push_back(relative * stepScale(parameter, x[j]));
    }
    return ladder;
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
    const std::size_t p = problem.parameters.size();
    // The narrowest line of the spectrum as it is compared at x.
    double halfWidth = 0.0;
    if (problem.fieldStep > 0.0 && p > 0) {
        Worker& centre = evaluator.worker(0);
        if (std::isfinite(evaluator.evaluate(x, centre))) {
            // Each spectrum on its own: the seam between two is no line.
            for (const auto& span : problem.spectrumSpans()) {
                const double width = narrowestHalfWidth(
                    std::span<const double>(centre.trace).subspan(span.first, span.count));
                if (width > 0.0 && (halfWidth == 0.0 || width < halfWidth)) {
                    halfWidth = width;
                }
            }
        }
    }
    std::vector<StepLadder> ladders;
    std::size_t tried = 0;
    for (std::size_t j = 0; j < p; ++j) {
        ladders.push_back(candidateSteps(problem, x, j, halfWidth));
        tried = std::max(tried, ladders.back().steps.size());
    }
    // Every parameter at every step, in parallel.
    std::vector<std::vector<double>> columns(p * tried);
    std::vector<char> usable(p * tried, 0);
    evaluator.forEach(p * tried, [&](std::size_t task, Worker& worker) {
        const std::size_t j = task / tried;
        const std::size_t k = task % tried;
        if (k >= ladders[j].steps.size()) {
            return;
        }
        const auto& parameter = problem.parameters[j];
        const double step = ladders[j].steps[k];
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
        const std::vector<double>& ladder = ladders[j].steps;
        // The smallest step that agrees with the next; failing that, the closest agreement; a
        // parameter the spectrum does not change with keeps the ladder's fallback.
        std::size_t chosen = ladders[j].fallback;
        double closest = std::numeric_limits<double>::infinity();
        for (std::size_t k = 0; k + 1 < ladder.size(); ++k) {
            const std::size_t a = j * tried + k;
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
        steps.push_back(ladder[chosen]);
    }
    return steps;
}

}  // namespace epr::fitting
