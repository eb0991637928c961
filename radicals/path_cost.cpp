#include "radicals/path_cost.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace epr::radicals {

namespace {

// Measured on one core (microseconds): a line costs kLineCost and kPointCost for every point
// it covers; the merged path costs kMergedSetup once and kCentreCost for every shifted centre.
constexpr double kLineCost = 0.042;
constexpr double kPointCost = 0.00087;
constexpr double kMergedSetup = 1.0;
constexpr double kCentreCost = 0.004;
// A merged line against a line in loop order, by how many table elements lie between one
// distinct centre and the next: 0.75 up to 10 elements (centres that share the table's cache
// lines), 1.25 from 80 on, in between on a straight line.
constexpr double kCloseCentres = 10.0;
constexpr double kFarCentres = 80.0;
constexpr double kCloseLineFactor = 0.75;
constexpr double kFarLineFactor = 1.25;

double mergedLineFactor(double elementsBetweenCentres) {
    const double t = std::clamp(
        (elementsBetweenCentres - kCloseCentres) / (kFarCentres - kCloseCentres), 0.0, 1.0);
    return kCloseLineFactor + t * (kFarLineFactor - kCloseLineFactor);
}

}  // namespace

PathCosts predictedPathCosts(const Multiplet& multiplet, float halfWidth,
                             const SweepSettings& sweep, std::size_t exactCentreLimit) {
    const double step = fieldStep(sweep);
    const int pointLimit = usablePointCount(sweep);
    const double reach = static_cast<double>(halfWidth) * kTableReach;  // gauss on either side
    if (!(step > 0.0) || !std::isfinite(step) || pointLimit < 1 || !(reach > 0.0) ||
        !std::isfinite(reach)) {
        return {};  // nothing is added either way
    }
    const double linePoints = std::min(2.0 * reach / step + 1.0, double(pointLimit));
    const double lineCost = kLineCost + kPointCost * linePoints;

    // Nucleus by nucleus: the lines, the shifted centres the merged path makes and its estimate
    // of the distinct ones (the spins summed over the nuclei of each |A|).
    std::array<float, kMaxNuclei> groupSplitting{};
    std::array<double, kMaxNuclei> groupSpins{};
    std::size_t groups = 0;
    double lines = 1.0;
    double distinct = 1.0;
    double shifted = 0.0;
    double width = 0.0;  // gauss between the outermost lines
    for (std::size_t k = 0; k < kMaxNuclei; ++k) {
        const int n = multiplet.twiceSpin[k];
        const float a = std::fabs(multiplet.splitting[k]);
        if (n == 0) {
            continue;
        }
        lines *= n + 1;
        shifted += distinct * (n + 1);
        width += n * static_cast<double>(a);
        if (a == 0.0f) {
            continue;  // every line stays where it was
        }
        const auto group = static_cast<std::size_t>(
            std::find(groupSplitting.begin(), groupSplitting.begin() + groups, a) -
            groupSplitting.begin());
        if (group == groups) {
            groupSplitting[groups++] = a;
        }
        groupSpins[group] += n;
        distinct = 1.0;
        for (std::size_t g = 0; g < groups; ++g) {
            distinct *= groupSpins[g] + 1.0;
        }
        distinct = std::min(distinct, lines);
        if (distinct > static_cast<double>(exactCentreLimit)) {
            // Binned from here on: the merged path adds a few lines per bin.
            return {lines * lineCost, 0.0};
        }
    }
    const double spanPoints = width / step + linePoints;
    const double elementsPerPoint = step * LineShapeTable::kHalfSamples / reach;
    const double elementsBetweenCentres = spanPoints / distinct * elementsPerPoint;
    return {lines * lineCost, kMergedSetup + kCentreCost * shifted +
                                  distinct * lineCost * mergedLineFactor(elementsBetweenCentres)};
}

MultipletPath automaticPath(const Multiplet& multiplet, float halfWidth, const SweepSettings& sweep,
                            std::size_t exactCentreLimit) {
    const PathCosts costs = predictedPathCosts(multiplet, halfWidth, sweep, exactCentreLimit);
    const bool formerlyMerged =
        static_cast<double>(lineCount(multiplet.twiceSpin)) > kFormerMergedAbove;
    const double former = formerlyMerged ? costs.merged : costs.lineByLine;
    const double other = formerlyMerged ? costs.lineByLine : costs.merged;
    const bool switchPath = other <= kClearGain * former && former - other >= kNoticeableSaving;
    return formerlyMerged != switchPath ? MultipletPath::merged : MultipletPath::lineByLine;
}

}  // namespace epr::radicals
