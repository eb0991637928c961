#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "powder/powder_engine.hpp"
#include "rhombic/powder_kernel.hpp"

namespace epr::rhombic {
namespace {

std::unique_ptr<PowderParameters> defaults() {
    return std::make_unique<PowderParameters>();
}

void expectFiniteAndNormalised(const PowderParameters& p) {
    const auto trace = p.simulatedTrace.first(p.sweep.pointCount);
    ASSERT_TRUE(std::all_of(trace.begin(), trace.end(), [](float v) { return std::isfinite(v); }));
    const auto [low, high] = std::minmax_element(trace.begin(), trace.end());
    EXPECT_NEAR(*high - *low, 1.0f, 1e-5f);
    EXPECT_GT(p.simulatedTrace.amplitude, 0.0f);
}

// The spectrum of one line, as the kernel's last steps make it.
SpectrumTrace singleLineSpectrum(const PowderParameters& p, float centre, float width, float weight,
                                 int endMargin) {
    SpectrumTrace expected;
    addGaussianLine(powder::gaussianLineTable(), expected.values, centre, width, weight, p.sweep,
                    endMargin);
    differentiateTrace(expected.first(p.sweep.pointCount));
    expected.amplitude = normaliseTrace(expected.first(p.sweep.pointCount));
    return expected;
}

TEST(RhombicPowder, IsotropicGGivesOneDerivativeLineAtItsResonance) {
    auto p = defaults();
    p->gX = p->gY = p->gZ = 2.0f;
    simulateRhombicPowder(*p, p->simulatedTrace);
    expectFiniteAndNormalised(*p);
    // Zero crossing at the fractional point index (3393.799 - 2400) / step = 508.3.
    EXPECT_GT(p->simulatedTrace.point(508), 0.0f);
    EXPECT_LT(p->simulatedTrace.point(509), 0.0f);
    // Every orientation adds the same line: the spectrum is the one line's.
    const float centre = kResonanceConstant * 9500.0f / 2.0f;
    const auto expected = singleLineSpectrum(*p, centre, std::sqrt(15.0f * 15.0f + 1.0f), 4.0f, 3);
    for (int i = 1; i <= 1024; ++i) {
        ASSERT_NEAR(p->simulatedTrace.point(i), expected.point(i), 2e-5f) << i;
    }
}

TEST(RhombicPowder, SingleOrientationAlongZ) {
    auto p = defaults();
    p->thetaSteps = 1;
    p->phiSteps = 1;
    p->widthZ = 0.0f;  // the added 1 gauss squared keeps the width at 1 gauss
    p->sweep = {3000.0f, 3600.0f, 9500.0f, 1024};
    simulateRhombicPowder(*p, p->simulatedTrace);
    expectFiniteAndNormalised(*p);
    const float centre = kResonanceConstant * 9500.0f / p->gZ;
    const float weight = (p->gX * p->gX + p->gY * p->gY) / p->gZ;
    const auto expected = singleLineSpectrum(*p, centre, 1.0f, weight, 3);
    for (int i = 1; i <= 1024; ++i) {
        ASSERT_NEAR(p->simulatedTrace.point(i), expected.point(i), 1e-5f) << i;
    }
    EXPECT_NEAR(p->simulatedTrace.amplitude, expected.amplitude, 1e-3f * expected.amplitude);
}

// The same powder sum with phi taken as pi/2 - k dphi in double precision for the k-th
// orientation over all rows, and u = 1 - row du.
SpectrumTrace exactGridSpectrum(const PowderParameters& p, bool phiCarried = true) {
    SpectrumTrace trace;
    const double gx2 = p.gX * p.gX, gy2 = p.gY * p.gY, gz2 = p.gZ * p.gZ;
    const double dphi = std::numbers::pi / 2.0 / p.phiSteps;
    int k = 0;
    for (int row = 0; row < p.thetaSteps; ++row) {
        const double u = 1.0 - static_cast<double>(row) / p.thetaSteps;
        for (int j = 0; j < p.phiSteps; ++j, ++k) {
            const double phi = std::numbers::pi / 2.0 - (phiCarried ? k : j) * dphi;
            const double s = std::pow(std::sin(phi), 2);
            const double lx = (1 - s) * (1 - u * u), ly = s * (1 - u * u), lz = u * u;
            const double g2 = gx2 * lx + gy2 * ly + gz2 * lz;
            const double width = std::sqrt((p.widthX * p.widthX * gx2 * gx2 * lx +
                                            p.widthY * p.widthY * gy2 * gy2 * ly +
                                            p.widthZ * p.widthZ * gz2 * gz2 * lz) /
                                               (g2 * g2) +
                                           1.0);
            const double weight = ((gx2 - gx2 * gx2 * lx / g2) + (gy2 - gy2 * gy2 * ly / g2) +
                                   (gz2 - gz2 * gz2 * lz / g2)) /
                                  std::sqrt(g2);
            const double field = kResonanceConstant * p.sweep.frequency / std::sqrt(g2);
            if (field >= p.sweep.fieldMin && field <= p.sweep.fieldMax) {
                addGaussianLine(powder::gaussianLineTable(), trace.values,
                                static_cast<float>(field), static_cast<float>(width),
                                static_cast<float>(weight), p.sweep, 3);
            }
        }
    }
    differentiateTrace(trace.first(p.sweep.pointCount));
    normaliseTrace(trace.first(p.sweep.pointCount));
    return trace;
}

TEST(RhombicPowder, PhiIsCarriedAcrossRows) {
    // Odd rows see cos^2 and even rows sin^2 of j pi / (2 phiSteps): with a strongly rhombic
    // g a grid that restarted phi on every row would give a visibly different spectrum.
    auto p = defaults();
    p->gX = 1.8f;
    p->gY = 2.0f;
    p->gZ = 2.2f;
    p->widthX = p->widthY = p->widthZ = 8.0f;
    p->thetaSteps = 25;
    p->phiSteps = 6;
    p->sweep = {2900.0f, 3900.0f, 9500.0f, 1024};
    simulateRhombicPowder(*p, p->simulatedTrace);
    expectFiniteAndNormalised(*p);
    const auto exact = exactGridSpectrum(*p);
    float largest = 0.0f;
    for (int i = 1; i <= 1024; ++i) {
        largest = std::max(largest, std::fabs(p->simulatedTrace.point(i) - exact.point(i)));
    }
    EXPECT_LT(largest, 3e-3f);

    const auto restarted = exactGridSpectrum(*p, false);
    float difference = 0.0f;
    for (int i = 1; i <= 1024; ++i) {
        difference =
            std::max(difference, std::fabs(p->simulatedTrace.point(i) - restarted.point(i)));
    }
    EXPECT_GT(difference, 2e-2f);
}

TEST(RhombicPowder, DefaultsShowTheThreeTurningPoints) {
    auto p = defaults();
    simulateRhombicPowder(*p, p->simulatedTrace);
    expectFiniteAndNormalised(*p);
    const float step = fieldStep(p->sweep);
    auto pointOf = [&](float field) {
        return static_cast<int>((field - p->sweep.fieldMin) / step + 0.5f);
    };
    // A rhombic powder derivative: a peak at the gZ edge, a crossing at gY, a trough at gX.
    auto extremeNear = [&](float field, bool largest) {
        const int centre = pointOf(field);
        int best = centre - 10;
        for (int i = centre - 10; i <= centre + 10; ++i) {
            const float v = p->simulatedTrace.point(i);
            if (largest ? v > p->simulatedTrace.point(best) : v < p->simulatedTrace.point(best)) {
                best = i;
            }
        }
        return best;
    };
    const int gZPeak = extremeNear(3311.0f, true);
    EXPECT_GT(gZPeak, pointOf(3311.0f) - 8);
    EXPECT_LT(gZPeak, pointOf(3311.0f) + 8);
    EXPECT_GT(p->simulatedTrace.point(gZPeak), 0.3f);
    const auto trace = p->simulatedTrace.first(1021);
    const int minPoint =
        static_cast<int>(std::min_element(trace.begin(), trace.end()) - trace.begin()) + 1;
    EXPECT_NEAR(minPoint, pointOf(3572.4f), 8);
    int crossing = 0;
    for (int i = pointOf(3450.0f); i < pointOf(3550.0f); ++i) {
        if (p->simulatedTrace.point(i) > 0.0f && p->simulatedTrace.point(i + 1) <= 0.0f) {
            crossing = i;
        }
    }
    EXPECT_NEAR(crossing, pointOf(3498.8f), 8);
    // Nothing far outside the turning points.
    EXPECT_NEAR(p->simulatedTrace.point(pointOf(2700.0f)), 0.0f, 1e-4f);
    EXPECT_NEAR(p->simulatedTrace.point(pointOf(4100.0f)), 0.0f, 1e-4f);
}

TEST(RhombicPowder, DegenerateInputGivesAFlatFiniteTrace) {
    struct Case {
        const char* what;
        void (*change)(PowderParameters&);
    };
    const Case cases[] = {
        {"no theta rows", [](PowderParameters& p) { p.thetaSteps = 0; }},
        {"no phi steps", [](PowderParameters& p) { p.phiSteps = -3; }},
        {"reversed sweep", [](PowderParameters& p) { p.sweep.fieldMax = 1000.0f; }},
        {"zero frequency", [](PowderParameters& p) { p.sweep.frequency = 0.0f; }},
        {"nothing in the sweep",
         [](PowderParameters& p) {
             p.sweep = {100, 200, 9500, 1024};
         }},
        {"overflowing weights", [](PowderParameters& p) { p.gX = 1.0e20f; }},
    };
    for (const auto& c : cases) {
        auto p = defaults();
        p->simulatedTrace.values.fill(0.7f);
        c.change(*p);
        simulateRhombicPowder(*p, p->simulatedTrace);
        const auto trace = p->simulatedTrace.first(1024);
        EXPECT_TRUE(std::all_of(trace.begin(), trace.end(), [](float v) { return v == 0.0f; }))
            << c.what;
        EXPECT_EQ(p->simulatedTrace.amplitude, 0.0f) << c.what;
    }
}

TEST(RhombicPowder, FewerPointsFillOnlyThoseAcrossTheSameSweep) {
    auto p = defaults();
    p->sweep.pointCount = 500;
    p->simulatedTrace.values.fill(0.7f);
    simulateRhombicPowder(*p, p->simulatedTrace);
    expectFiniteAndNormalised(*p);
    EXPECT_EQ(p->simulatedTrace.point(501), 0.7f);
}

TEST(RhombicPowder, StopsAtTheFirstLineInsideTheSweepWhenAskedToWithAFlatTrace) {
    auto p = defaults();
    int asked = 0;
    Progress progress;
    progress.cancelled = [&asked] { return ++asked > 0; };
    EXPECT_EQ(simulateRhombicPowder(*p, p->simulatedTrace, progress), Completion::cancelled);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(p->simulatedTrace.amplitude, 0.0f);
    EXPECT_EQ(*std::max_element(p->simulatedTrace.values.begin(), p->simulatedTrace.values.end()),
              0.0f);

    p->sweep = {100.0f, 200.0f, 9500.0f, 1024};  // nothing inside: completes normally
    EXPECT_EQ(simulateRhombicPowder(*p, p->simulatedTrace, progress), Completion::finished);
    EXPECT_EQ(p->simulatedTrace.amplitude, 0.0f);
}

}  // namespace
}  // namespace epr::rhombic
