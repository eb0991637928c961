#include "integerspin/converged_doublet.hpp"

#include <algorithm>
#include <cmath>

#include "integerspin/doublet_simulation.hpp"
#include "integerspin/intensity_law.hpp"
#include "powder/orientation_quadrature.hpp"

namespace epr::integerspin {

namespace {

// Nodes of the rule per point: the integrand is smooth and a few times wider than the interval
// is long, so this is good to far better than 1e-4.
constexpr int kNodesPerPoint = 48;

}  // namespace

bool accumulateConvergedRows(const DoubletParameters& p, std::span<float> parallel,
                             std::span<float> normal) {
    const double quantum = microwaveQuantum(p.sweep.frequency);
    const double b0 = zeroSplittingField(microwaveQuantum(p.sweep.frequency), p.gParallel);
    const double step = fieldStep(p.sweep);
    const double gParallel = p.gParallel;
    const double rows = p.cosThetaSteps >= 2 ? p.cosThetaSteps - 1.0 : 1.0;
    const bool textbook = p.intensityLaw == IntensityLaw::textbook;
    // Under the program's own law rows whose resonance without splitting lies above twice the
    // sweep's end add nothing; the textbook law integrates every orientation.
    const double lowest = textbook ? 0.0 : b0 / (2.0 * p.sweep.fieldMax);
    if (!(lowest < 1.0) || !(b0 > 0.0) || !std::isfinite(b0)) {
        return true;
    }
    // Whether the distribution has a width, a real centre and a positive intensity factor does
    // not depend on cos(theta); it is judged at cos(theta) = 1.
    {
        const double q = p.splittingWidth * (2.0 - p.splittingWidth / b0);
        const double s2 = p.splittingCentre * (2.0 - p.splittingCentre / b0);
        const double zeeman = kBohrMagneton * gParallel * p.splittingWidth;
        const double k = textbook ? textbookRowFactor(1.0, quantum, b0, zeeman)
                                  : gParallel * gParallel / (zeeman * (2.0 * quantum - zeeman));
        if (!(q > 0.0) || !(s2 >= 0.0) || !(k > 0.0) || !std::isfinite(k)) {
            return false;
        }
    }
    const powder::QuadratureNodes rule = powder::gaussLegendre(kNodesPerPoint);
    for (std::size_t j = 0; j < parallel.size(); ++j) {
        const float fieldOfPoint =
            p.sweep.fieldMin + static_cast<float>(j) * static_cast<float>(step);
        const double b = fieldOfPoint;
        // The point lies below the resonance without splitting for cos(theta) up to b0 / b.
        const double highest = b > b0 ? b0 / b : 1.0;
        if (!(highest > lowest)) {
            continue;
        }
        const double length = highest - lowest;
        double parallelSum = 0.0;
        double normalSum = 0.0;
        for (int node = 0; node < rule.count; ++node) {
            const auto i = static_cast<std::size_t>(node);
            // cos(theta) = highest - length t^2, d cos(theta) = 2 length t dt.
            const double t = rule.position[i];
            const double u = highest - length * t * t;
            const double weight = rule.weight[i] * 2.0 * length * t;
            const double bc = b0 / u;
            const double d = bc - b;
            const double g = std::max(d * (2.0 - d / bc), 0.0);
            const double bn = p.splittingWidth / u;
            const double br = p.splittingCentre / u;
            const double q = bn * (2.0 - bn / bc);
            const double s = std::sqrt(std::max(br * (2.0 - br / bc), 0.0));
            const double zeeman = kBohrMagneton * gParallel * u * bn;
            const double gu = gParallel * u;
            const double k = gu * gu / (zeeman * (2.0 * quantum - zeeman));
            const double root = std::sqrt(g);
            const double x = root - s;
            const double gaussian = std::exp(-(x * x) / q);
            const double h =
                textbook ? gaussian * root * textbookRowFactor(u * u, quantum, bc, zeeman) * weight
                         : gaussian * g * k * weight;
            parallelSum += h;
            normalSum += (1.0 - u * u) / (u * u) * h * 0.5;
        }
        parallel[j] += static_cast<float>(rows * parallelSum);
        normal[j] += static_cast<float>(rows * normalSum);
    }
    return true;
}

}  // namespace epr::integerspin
