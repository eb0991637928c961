#include "fitting/linear_model.hpp"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <limits>

namespace epr::fitting {

std::size_t linearColumns(Baseline baseline) {
    return baseline == Baseline::none ? 1 : baseline == Baseline::constant ? 2 : 3;
}

double pointPlace(std::size_t index, std::size_t count) {
    const auto n = static_cast<double>(count);
    return n > 1.0 ? 2.0 * static_cast<double>(index) / (n - 1.0) - 1.0 : 0.0;
}

LinearModel solveLinearModel(std::span<const double> measured, std::span<const double> simulated,
                             std::span<const std::size_t> included, Baseline baseline) {
    const auto columns = static_cast<Eigen::Index>(linearColumns(baseline));
    const std::size_t n = std::min(measured.size(), simulated.size());
    Eigen::Matrix3d normal = Eigen::Matrix3d::Zero();
    Eigen::Vector3d right = Eigen::Vector3d::Zero();
    for (const std::size_t i : included) {
        if (i >= n) {
            continue;
        }
        const Eigen::Vector3d row(simulated[i], 1.0, pointPlace(i, n));
        normal += row * row.transpose();
        right += row * measured[i];
    }
    const auto block = normal.topLeftCorner(columns, columns);
    const Eigen::VectorXd solution = block.colPivHouseholderQr().solve(right.head(columns)).eval();
    LinearModel model;
    model.scale = std::isfinite(solution[0]) ? solution[0] : 0.0;
    model.offset = columns > 1 && std::isfinite(solution[1]) ? solution[1] : 0.0;
    model.slope = columns > 2 && std::isfinite(solution[2]) ? solution[2] : 0.0;
    return model;
}

ModelFit fitLinearModels(const FitProblem& problem, std::span<const double> simulated) {
    ModelFit fit;
    fit.model.assign(problem.measured.size(), 0.0);
    const std::span<const double> measured(problem.measured);
    double sum = 0.0;
    std::size_t seen = 0;
    std::vector<std::size_t> included;
    for (const auto& span : problem.spectrumSpans()) {
        included.clear();
        for (std::size_t i = 0; i < span.count; ++i) {
            const std::size_t at = span.first + i;
            if (problem.included.empty() ||
                (at < problem.included.size() && problem.included[at])) {
                included.push_back(i);
            }
        }
        const std::span<const double> own = measured.subspan(span.first, span.count);
        const std::span<const double> simulatedOwn = span.first + span.count <= simulated.size()
                                                         ? simulated.subspan(span.first, span.count)
                                                         : std::span<const double>{};
        const LinearModel model = solveLinearModel(own, simulatedOwn, included, problem.baseline);
        fit.linear.push_back(model);
        for (std::size_t i = 0; i < simulatedOwn.size(); ++i) {
            fit.model[span.first + i] =
                modelValue(model, simulatedOwn[i], pointPlace(i, span.count));
        }
        for (const std::size_t i : included) {
            const double residual = own[i] - fit.model[span.first + i];
            sum += residual * residual;
            ++seen;
        }
    }
    fit.rms = seen > 0 && std::isfinite(sum) ? std::sqrt(sum / static_cast<double>(seen))
                                             : std::numeric_limits<double>::infinity();
    return fit;
}

std::vector<FitProblem::Span> FitProblem::spectrumSpans() const {
    std::vector<Span> spans;
    if (spectra.empty()) {
        spans.push_back({0, measured.size()});
        return spans;
    }
    std::size_t first = 0;
    for (const std::size_t count : spectra) {
        const std::size_t kept =
            std::min(count, measured.size() - std::min(first, measured.size()));
        spans.push_back({first, kept});
        first += kept;
    }
    return spans;
}

}  // namespace epr::fitting
