#include "fitting/uncertainty.hpp"

#include <Eigen/Dense>
#include <cmath>
#include <limits>

namespace epr::fitting {

namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double kStepFraction = 1.0e-4;
// A parameter whose whole size moves the model by less than this part of it does not change
// the spectrum (single-precision traces round at about 1e-7).
constexpr double kUndeterminedEffect = 1.0e-9;

int linearCount(Baseline baseline) {
    return baseline == Baseline::none ? 1 : baseline == Baseline::constant ? 2 : 3;
}

}  // namespace

void describeBestPoint(Evaluator& evaluator, const FitProblem& problem, FitResult& result) {
    const std::size_t p = problem.parameters.size();
    const std::size_t m = evaluator.residualCount();
    // The best simulation as it was made: a cancelled fit may not make another one.
    const std::vector<double> best = evaluator.bestTrace();
    if (best.empty()) {
        result.rms = std::numeric_limits<double>::infinity();
        return;
    }
    const double sum = evaluator.sumOfSquares(best);
    result.rms = std::sqrt(sum / static_cast<double>(std::max<std::size_t>(m, 1)));
    const LinearModel model = evaluator.linearModel(best);
    result.scale = model.scale;
    result.offset = model.offset;
    result.slope = model.slope;
    result.bestFit = evaluator.modelTrace(best, model);
    result.uncertainties.assign(p, kNotANumber);
    result.determined.assign(p, true);
    result.correlation.assign(p * p, kNotANumber);
    if (result.cancelled || p == 0 ||
        m <= p + static_cast<std::size_t>(linearCount(problem.baseline))) {
        return;
    }

    // Central differences of the residual, whose linear part is refitted at every point.
    Eigen::MatrixXd jacobian(static_cast<Eigen::Index>(m), static_cast<Eigen::Index>(p));
    evaluator.forEach(p, [&](std::size_t j, Worker& each) {
        const auto& parameter = problem.parameters[j];
        const double x = result.values[j];
        const double size =
            std::max({std::fabs(x), 1.0e-3 * (parameter.upper - parameter.lower), 1.0e-6});
        const double h = kStepFraction * size;
        std::vector<double> shifted = result.values;
        shifted[j] = std::min(x + h, parameter.upper);
        const double upper = shifted[j];
        evaluator.evaluate(shifted, each);
        const std::vector<double> above = each.residuals;
        shifted[j] = std::max(x - h, parameter.lower);
        const double lower = shifted[j];
        evaluator.evaluate(shifted, each);
        for (std::size_t i = 0; i < m; ++i) {
            jacobian(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)) =
                (above[i] - each.residuals[i]) / (upper - lower);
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
        } else {
            kept.push_back(static_cast<Eigen::Index>(j));
        }
    }
    if (kept.empty()) {
        return;
    }
    Eigen::MatrixXd used(jacobian.rows(), static_cast<Eigen::Index>(kept.size()));
    for (std::size_t k = 0; k < kept.size(); ++k) {
        used.col(static_cast<Eigen::Index>(k)) = jacobian.col(kept[k]);
    }
    const double freedom =
        static_cast<double>(m - p - static_cast<std::size_t>(linearCount(problem.baseline)));
    const double variance = sum / freedom;
    const Eigen::MatrixXd covariance =
        variance * (used.transpose() * used).completeOrthogonalDecomposition().pseudoInverse();
    for (std::size_t a = 0; a < kept.size(); ++a) {
        const auto ia = static_cast<Eigen::Index>(a);
        result.uncertainties[static_cast<std::size_t>(kept[a])] = std::sqrt(covariance(ia, ia));
        for (std::size_t b = 0; b < kept.size(); ++b) {
            const auto ib = static_cast<Eigen::Index>(b);
            result.correlation[static_cast<std::size_t>(kept[a]) * p +
                               static_cast<std::size_t>(kept[b])] =
                covariance(ia, ib) / std::sqrt(covariance(ia, ia) * covariance(ib, ib));
        }
    }
}

}  // namespace epr::fitting
