#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "integerspin/doublet_simulation.hpp"

namespace epr::integerspin {
namespace {

// The doublet's spectra straight from its physics, sharing nothing with the kernel but the sweep's
// points and the finishing of a trace. At each field B and each orientation u = cos(theta) of a
// fine grid the effective spin 1/2 H = g mu B u S_z + Delta S_x resonates for the splitting Delta
// whose gap is h nu; the integral over Delta of P(Delta) times the squared transition moment
// times delta(h nu - gap) is their product over the gap's slope in Delta there. The microwave
// field couples through its part along z: B1 u in parallel mode, (1 - u^2) / 2 of B1^2 on
// average over the directions normal to B0 in normal mode.
struct PhysicsSpectra {
    std::vector<float> parallel;
    std::vector<float> normal;
};

// The 2 x 2 matrix [[a / 2, Delta / 2], [Delta / 2, -a / 2]] in its eigenvectors: the gap and the
// squared matrix element of S_z = diag(1/2, -1/2) between the two states.
struct TwoLevels {
    double gap = 0.0;
    double moment = 0.0;
};

TwoLevels solveDoublet(double zeeman, double splitting) {
    // The eigenvectors (cos c, sin c) and (-sin c, cos c) with tan(2c) = Delta / a.
    const double c = 0.5 * std::atan2(splitting, zeeman);
    const double lower[] = {-std::sin(c), std::cos(c)};
    const double upper[] = {std::cos(c), std::sin(c)};
    const auto energy = [&](const double* v) {
        return 0.5 * zeeman * (v[0] * v[0] - v[1] * v[1]) + splitting * v[0] * v[1];
    };
    const double element = 0.5 * (upper[0] * lower[0] - upper[1] * lower[1]);
    return {energy(upper) - energy(lower), element * element};
}

PhysicsSpectra physicsSpectra(const DoubletParameters& p, int orientations) {
    const int n = p.sweep.pointCount;
    const double quantum = static_cast<double>(kWavenumbersPerMegahertz) * p.sweep.frequency;
    const double gMu = p.gParallel * static_cast<double>(kBohrMagneton);
    const double b0 = quantum / gMu;
    // The distribution's centre and width: the splittings that move the resonance along z from
    // B0 down by splittingCentre and by splittingWidth.
    const auto splittingAt = [&](double offset) {
        return std::sqrt(quantum * quantum - std::pow(gMu * (b0 - offset), 2));
    };
    const double centre = splittingAt(p.splittingCentre);
    const double width = splittingAt(p.splittingWidth);
    const auto distribution = [&](double splitting) {
        return std::exp(-std::pow((splitting - centre) / width, 2));
    };
    const float step = fieldStep(p.sweep);
    PhysicsSpectra result{std::vector<float>(static_cast<std::size_t>(n)),
                          std::vector<float>(static_cast<std::size_t>(n))};
    for (int j = 0; j < n; ++j) {
        const double b = p.sweep.fieldMin + static_cast<float>(j) * step;
        // Above u = h nu / (g mu B) no splitting brings the gap down to h nu.
        const double highest = std::min(1.0, quantum / (gMu * b));
        const double du = highest / orientations;
        double parallel = 0.0;
        double normal = 0.0;
        for (int i = 0; i < orientations; ++i) {
            const double u = (i + 0.5) * du;
            const double zeeman = gMu * b * u;
            const double splitting = std::sqrt(quantum * quantum - zeeman * zeeman);
            const TwoLevels levels = solveDoublet(zeeman, splitting);
            const double h = 1e-7 * quantum;
            const double slope = (solveDoublet(zeeman, splitting + h).gap -
                                  solveDoublet(zeeman, splitting - h).gap) /
                                 (2 * h);
            const double absorbed = distribution(splitting) * levels.moment / slope * du;
            parallel += absorbed * u * u;
            normal += absorbed * (1 - u * u) / 2;
        }
        result.parallel[static_cast<std::size_t>(j)] = static_cast<float>(parallel);
        result.normal[static_cast<std::size_t>(j)] = static_cast<float>(normal);
    }
    // Finished as every spectrum of the program: the last point on the line through the two
    // below it, the derivative, both divided by the parallel mode's peak-to-peak.
    for (auto* trace : {&result.parallel, &result.normal}) {
        auto& t = *trace;
        t[t.size() - 1] = 2.0f * t[t.size() - 2] - t[t.size() - 3];
        differentiateTrace(t, DerivativeForm::second);
    }
    const auto [low, high] = std::minmax_element(result.parallel.begin(), result.parallel.end());
    const float amplitude = *high - *low;
    for (auto* trace : {&result.parallel, &result.normal}) {
        for (float& v : *trace) {
            v /= amplitude;
        }
    }
    return result;
}

struct LawCase {
    const char* what;
    SweepSettings sweep;
    float gParallel;
    float width;
    float centre;
};

// The defaults; a sweep ending below half of many orientations' resonance (the program's own law
// leaves those out); a narrower distribution at Q band.
const LawCase kLawCases[] = {
    {"defaults", {0.0f, 4000.0f, 9500.0f, 1024}, 8.3f, 400.0f, 450.0f},
    {"short sweep", {0.0f, 1500.0f, 9500.0f, 1024}, 8.3f, 400.0f, 450.0f},
    {"Q band", {0.0f, 12000.0f, 34000.0f, 1024}, 8.9f, 200.0f, 900.0f},
};

std::unique_ptr<DoubletParameters> textbookCase(const LawCase& c, PowderAverage average,
                                                int steps) {
    auto p = std::make_unique<DoubletParameters>();
    p->sweep = c.sweep;
    p->gParallel = c.gParallel;
    p->splittingWidth = c.width;
    p->splittingCentre = c.centre;
    p->cosThetaSteps = steps;
    p->powderAverage = average;
    p->intensityLaw = IntensityLaw::textbook;
    simulateDoubletDualMode(*p, p->parallelTrace, p->normalTrace);
    return p;
}

// Both modes are divided by the parallel mode's peak-to-peak, so the normal mode's distance over
// that peak-to-peak also checks its size relative to the parallel mode.
double distanceOverParallelSize(std::span<const float> spectrum, std::span<const float> reference,
                                std::span<const float> parallelReference) {
    const auto [low, high] =
        std::minmax_element(parallelReference.begin(), parallelReference.end());
    double largest = 0.0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        largest = std::max(largest, std::abs(static_cast<double>(spectrum[i]) - reference[i]));
    }
    return largest / (static_cast<double>(*high) - *low);
}

// The converged average within 1e-3 of the parallel mode's peak-to-peak; the grid (single-
// precision rows, its own bias of 0.1 ... 0.3 % at any step count) within 3e-3. The program's own
// law lies 16 ... 37 % away.
TEST(TextbookLaw, BothAveragesFollowTheDoubletsPhysicsInBothModes) {
    struct Average {
        PowderAverage average;
        int steps;
        double tolerance;
    };
    const Average averages[] = {{PowderAverage::converged, 1000, 1e-3},
                                {PowderAverage::original, 6000, 3e-3}};
    for (const LawCase& c : kLawCases) {
        SCOPED_TRACE(c.what);
        auto reference = std::make_unique<DoubletParameters>();
        reference->sweep = c.sweep;
        reference->gParallel = c.gParallel;
        reference->splittingWidth = c.width;
        reference->splittingCentre = c.centre;
        const PhysicsSpectra physics = physicsSpectra(*reference, 4000);
        for (const Average& a : averages) {
            SCOPED_TRACE(::testing::Message() << "steps " << a.steps);
            const auto p = textbookCase(c, a.average, a.steps);
            ASSERT_GT(p->parallelTrace.amplitude, 0.0f);
            EXPECT_LT(distanceOverParallelSize(p->parallelTrace.first(1024), physics.parallel,
                                               physics.parallel),
                      a.tolerance);
            EXPECT_LT(distanceOverParallelSize(p->normalTrace.first(1024), physics.normal,
                                               physics.parallel),
                      a.tolerance);
        }
    }
}

}  // namespace
}  // namespace epr::integerspin
