#include "fitting/uncertainty.hpp"

#include "fitting/difference_steps.hpp"
#include "fitting/linear_model.hpp"

#include <Eigen/Dense>
#include <cmath>
#include <limits>

namespace epr::fitting {

namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();
// A parameter whose whole size moves the model by less than this part of it does not change
// the spectrum (single-precision traces round at about 1e-7).
constexpr double kUndeterminedEffect = 1.0e-9;

// A value this part of its box from a bound ended there.
constexpr double kAtBound = 1.0e-9;

}  // namespace

std::vector<bool> valuesAtBounds(const FitProblem& problem, std::span<const double> values) {
    std::vector<bool> at(values.size(), false);
    for (std::size_t j = 0; j < values.size() && j < problem.parameters.size(); ++j) {
        const auto& parameter = problem.parameters[j];
        const double reach = kAtBound * (parameter.upper - parameter.lower);
        at[j] = values[j] <= parameter.lower + reach || values[j] >= parameter.upper - reach;
    }
    return at;
}

void describeBestPoint(Evaluator& evaluator, const FitProblem& problem, FitResult& result,
                       bool uncertainties) {
    const std::size_t p = problem.parameters.size();
    const std::size_t m = evaluator.residualCount();
    // The best simulation as it was made: a cancelled fit may not make another one.
    const std::vector<double> best = evaluator.resultTrace();
    result.uncertainties.assign(p, kNotANumber);
    result.determined.assign(p, true);
    result.atBound = valuesAtBounds(problem, result.values);
    result.correlation.assign(p * p, kNotANumber);
    if (best.empty()) {
        result.rms = std::numeric_limits<double>::infinity();
        return;
    }
    const double sum = evaluator.sumOfSquares(best);
    result.rms = std::sqrt(sum / static_cast<double>(std::max<std::size_t>(m, 1)));
    result.linear = evaluator.linearModels(best);
    result.spectrumRms = evaluator.spectrumRms(best);
    if (!result.linear.empty()) {
        result.scale = result.linear.front().scale;
        result.offset = result.linear.front().offset;
        result.slope = result.linear.front().slope;
    }
    result.bestFit = evaluator.modelTrace(best, result.linear);
    const std::size_t linear = linearColumns(problem.baseline) * result.linear.size();
    if (!uncertainties || result.cancelled || p == 0 || m <= p + linear) {
        return;
    }

    // Central differences of the residual, whose linear part is refitted at every point, with
    // steps chosen where the spectrum is smooth in each parameter.
    const std::vector<double> steps = differenceSteps(evaluator, problem, result.values);
    Eigen::MatrixXd jacobian =
        Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(m), static_cast<Eigen::Index>(p));
    evaluator.forEach(p, [&](std::size_t j, Worker& each) {
        std::vector<double> column;
        if (!centralDifference(evaluator, problem, result.values, j, steps[j], each, column)) {
            return;
        }
        for (std::size_t i = 0; i < m; ++i) {
            jacobian(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)) = column[i];
        }
    });

    double modelNorm = 0.0;
    for (std::size_t i = 0; i < result.bestFit.size(); ++i) {
        modelNorm += result.bestFit[i] * result.bestFit[i];
    }
    modelNorm = std::sqrt(modelNorm);
    std::vector<Eigen::Index> kept;
    for (std::size_t j = 0; j < p; ++j) {
        const auto& parameter = problem.parameters[j];
        const double size =
            std::max(std::fabs(result.values[j]), 1.0e-3 * (parameter.upper - parameter.lower));
        const double effect = jacobian.col(static_cast<Eigen::Index>(j)).norm() * size;
        if (!(effect > kUndeterminedEffect * modelNorm)) {
            result.determined[j] = false;
        } else if (!result.atBound[j]) {
            // A value held at its bound is no free parameter of the covariance.
            kept.push_back(static_cast<Eigen::Index>(j));
        }
    }
    const double freedom = static_cast<double>(m - p - linear);
    const double variance = sum / freedom;
    const auto covarianceOf = [&](const std::vector<Eigen::Index>& free) {
        Eigen::MatrixXd used(jacobian.rows(), static_cast<Eigen::Index>(free.size()));
        for (std::size_t k = 0; k < free.size(); ++k) {
            used.col(static_cast<Eigen::Index>(k)) = jacobian.col(free[k]);
        }
        return Eigen::MatrixXd(
            variance * (used.transpose() * used).completeOrthogonalDecomposition().pseudoInverse());
    };
    if (kept.empty()) {
        return;
    }
    Eigen::MatrixXd covariance = covarianceOf(kept);
    // A value nearer a bound than its own uncertainty is held there by the bound (a search
    // approaches a bound it presses on without reaching it): no free parameter either.
    std::vector<Eigen::Index> free;
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const auto j = static_cast<std::size_t>(kept[k]);
        const auto& parameter = problem.parameters[j];
        const double sigma =
            std::sqrt(covariance(static_cast<Eigen::Index>(k), static_cast<Eigen::Index>(k)));
        const double distance =
            std::min(result.values[j] - parameter.lower, parameter.upper - result.values[j]);
        if (distance < sigma) {
            result.atBound[j] = true;
        } else {
            free.push_back(kept[k]);
        }
    }
    if (free.empty()) {
        return;
    }
    if (free.size() != kept.size()) {
        covariance = covarianceOf(free);
    }
    for (std::size_t a = 0; a < free.size(); ++a) {
        const auto ia = static_cast<Eigen::Index>(a);
        result.uncertainties[static_cast<std::size_t>(free[a])] = std::sqrt(covariance(ia, ia));
        for (std::size_t b = 0; b < free.size(); ++b) {
            const auto ib = static_cast<Eigen::Index>(b);
            result.correlation[static_cast<std::size_t>(free[a]) * p +
                               static_cast<std::size_t>(free[b])] =
                covariance(ia, ib) / std::sqrt(covariance(ia, ia) * covariance(ib, ib));
        }
    }
}

}  // namespace epr::fitting
