#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "lineshape/line_profile.hpp"

namespace epr::lineshape {
namespace {

constexpr double kPi = std::numbers::pi;

// The Gaussian's harmonic, unit area, standard deviation sigma.
double gaussian(int harmonic, double x, double sigma) {
    const double g = std::exp(-0.5 * x * x / (sigma * sigma)) / (sigma * std::sqrt(2.0 * kPi));
    if (harmonic == 0) {
        return g;
    }
    if (harmonic == 1) {
        return -x / (sigma * sigma) * g;
    }
    return (x * x / (sigma * sigma) - 1.0) / (sigma * sigma) * g;
}

// The Voigt profile's harmonic by numerical convolution, with nothing of the Faddeeva
// function: the integral of L(t) G^(h)(x - t) dt over the 12 standard deviations either side of
// x beyond which the Gaussian is below exp(-72), by the midpoint rule with steps of a
// twentieth of the narrower width; both factors are smooth on that scale, and the rule's
// error for the Lorentzian's poles gamma off the real axis goes as exp(-2 pi 20).
double convolvedVoigt(int harmonic, double x, double sigma, double gamma) {
    const double halfRange = 12.0 * sigma;
    const double step = std::min(sigma, gamma) / 20.0;
    const int nodes = static_cast<int>(std::ceil(2.0 * halfRange / step));
    const double h = 2.0 * halfRange / nodes;
    double sum = 0.0;
    for (int i = 0; i < nodes; ++i) {
        const double t = x - halfRange + (i + 0.5) * h;
        sum += gamma / (kPi * (t * t + gamma * gamma)) * gaussian(harmonic, x - t, sigma);
    }
    return sum * h;
}

struct VoigtCase {
    double gaussianWidth;
    double lorentzianWidth;
};

TEST(VoigtProfile, EachHarmonicIsTheConvolutionOfItsGaussianAndLorentzian) {
    // Balanced, nearly Gaussian, nearly Lorentzian (|z| ~ 80 at the centre, where the
    // derivatives come from the asymptotic series), and two in between.
    const std::vector<VoigtCase> cases = {
        {1.0, 1.0}, {1.0, 0.05}, {0.01, 1.0}, {0.3, 2.0}, {2.0, 0.3}};
    for (const VoigtCase& c : cases) {
        for (int h = 0; h <= 2; ++h) {
            const auto profile =
                lineProfile({ShapeKind::voigt, c.gaussianWidth, c.lorentzianWidth}, h);
            ASSERT_TRUE(profile);
            const double sigma = c.gaussianWidth / (2.0 * std::sqrt(2.0 * std::numbers::ln2));
            const double gamma = 0.5 * c.lorentzianWidth;
            const double w = profile->fullWidth();
            for (double widths : {0.0, 0.2, 0.5, 1.0, 2.0, 2.2, 5.0, 20.0}) {
                const double x = widths * w;
                EXPECT_NEAR(profile->value(x), convolvedVoigt(h, x, sigma, gamma),
                            1e-9 * profile->peakMagnitude())
                    << "widths " << c.gaussianWidth << ", " << c.lorentzianWidth << " harmonic "
                    << h << " at " << x;
            }
        }
    }
}

TEST(VoigtProfile, FullWidthAndTheLimitsOfOnePart) {
    // The Voigt's full width agrees to 0.02 % with the approximation 0.5346 L +
    // sqrt(0.2166 L^2 + G^2) of the spectroscopy literature, and has half the height there.
    const auto v = lineProfile({ShapeKind::voigt, 1.0, 1.0}, 0);
    ASSERT_TRUE(v);
    EXPECT_NEAR(v->fullWidth(), 0.5346 + std::sqrt(0.2166 + 1.0), 3e-4 * v->fullWidth());
    EXPECT_NEAR(v->value(0.5 * v->fullWidth()), 0.5 * v->peakAbsorption(), 1e-12);

    // A Voigt with one width 0 is the other shape.
    for (int h = 0; h <= 2; ++h) {
        const auto lorentzian = lineProfile({ShapeKind::lorentzian, 0.0, 2.0}, h);
        const auto asVoigt = lineProfile({ShapeKind::voigt, 0.0, 2.0}, h);
        const auto gaussianShape = lineProfile({ShapeKind::gaussian, 2.0, 0.0}, h);
        const auto asVoigtToo = lineProfile({ShapeKind::voigt, 2.0, 0.0}, h);
        ASSERT_TRUE(lorentzian && asVoigt && gaussianShape && asVoigtToo);
        EXPECT_EQ(asVoigt->value(0.7), lorentzian->value(0.7));
        EXPECT_EQ(asVoigtToo->value(0.7), gaussianShape->value(0.7));
        EXPECT_EQ(asVoigt->reach(), lorentzian->reach());

        // A Gaussian part of a millionth of the Lorentzian: |z| ~ 1e6 everywhere, where w(z)
        // would leave nothing of the derivatives, and the series gives the Lorentzian's; below
        // 1e-8 the profile is the Lorentzian's own.
        const auto nearly = lineProfile({ShapeKind::voigt, 2e-6, 2.0}, h);
        const auto limit = lineProfile({ShapeKind::voigt, 1e-8, 2.0}, h);
        ASSERT_TRUE(nearly && limit);
        EXPECT_EQ(nearly->effectiveKind(), ShapeKind::voigt);
        EXPECT_EQ(limit->effectiveKind(), ShapeKind::lorentzian);
        for (double x : {0.0, 0.3, 1.0, 4.0, 100.0}) {
            EXPECT_NEAR(nearly->value(x), lorentzian->value(x), 1e-10 * lorentzian->peakMagnitude())
                << "harmonic " << h << " at " << x;
        }
    }
}

struct ReachCase {
    LineShape shape;
    std::string name;
};

// Beyond the reach nothing is more than 1e-6 of the curve's peak; just inside it something
// is, so the reach is not longer than it needs to be.
TEST(LineProfile, ReachKeepsWhatIsLeftOutBelowTheTolerance) {
    const std::vector<ReachCase> cases = {
        {{ShapeKind::gaussian, 3.0, 0.0}, "gaussian"},
        {{ShapeKind::lorentzian, 0.0, 3.0}, "lorentzian"},
        {{ShapeKind::voigt, 3.0, 0.3}, "voigt, mostly gaussian"},
        {{ShapeKind::voigt, 0.3, 3.0}, "voigt, mostly lorentzian"},
    };
    for (const ReachCase& c : cases) {
        for (int h = 0; h <= 2; ++h) {
            const auto p = lineProfile(c.shape, h);
            ASSERT_TRUE(p);
            const double limit = kReachTolerance * p->peakMagnitude();
            for (double beyond : {1.0, 1.01, 1.5, 3.0, 100.0}) {
                EXPECT_LE(std::abs(p->value(beyond * p->reach())), limit)
                    << c.name << " harmonic " << h << " at " << beyond << " reaches";
            }
            EXPECT_GT(std::abs(p->value(0.99 * p->reach())), limit) << c.name << " " << h;
        }
    }
    // The Lorentzian's in closed form: 1 / (1 + u^2) = 1e-6 at u = sqrt(1e6 - 1) half widths.
    const auto lorentzian = lineProfile({ShapeKind::lorentzian, 0.0, 2.0}, 0);
    EXPECT_NEAR(lorentzian->reach(), std::sqrt(1e6 - 1.0), 1e-6);
}

TEST(LineProfile, DerivativePeaksWhereTheClosedFormsHaveThem) {
    // The first derivative's largest magnitude: a Gaussian's at one standard deviation, a
    // Lorentzian's at gamma / sqrt(3).
    const double sigma = 1.0 / (2.0 * std::sqrt(2.0 * std::numbers::ln2));
    const auto g = lineProfile({ShapeKind::gaussian, 1.0, 0.0}, 1);
    EXPECT_NEAR(g->peakMagnitude(), std::abs(g->value(sigma)), 1e-12);
    const auto l = lineProfile({ShapeKind::lorentzian, 0.0, 1.0}, 1);
    EXPECT_NEAR(l->peakMagnitude(), std::abs(l->value(0.5 / std::sqrt(3.0))), 1e-12);
    const auto l2 = lineProfile({ShapeKind::lorentzian, 0.0, 1.0}, 2);
    EXPECT_NEAR(l2->peakMagnitude(), std::abs(l2->value(0.0)), 1e-12);
}

TEST(LineProfile, RefusesWidthsAndHarmonicsItCannotUse) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    struct Refused {
        LineShape shape;
        int harmonic;
        ShapeRefusal why;
    };
    const std::vector<Refused> cases = {
        {{ShapeKind::gaussian, 0.0, 1.0}, 1, ShapeRefusal::widthNotUsable},
        {{ShapeKind::gaussian, -1.0, 0.0}, 1, ShapeRefusal::widthNotUsable},
        {{ShapeKind::lorentzian, 1.0, 0.0}, 1, ShapeRefusal::widthNotUsable},
        {{ShapeKind::lorentzian, 0.0, nan}, 0, ShapeRefusal::widthNotUsable},
        {{ShapeKind::voigt, 0.0, 0.0}, 0, ShapeRefusal::widthNotUsable},
        {{ShapeKind::voigt, 1.0, -0.5}, 0, ShapeRefusal::widthNotUsable},
        {{ShapeKind::voigt, inf, 1.0}, 0, ShapeRefusal::widthNotUsable},
        {{ShapeKind::gaussian, 1e-31, 0.0}, 0, ShapeRefusal::widthNotUsable},
        {{ShapeKind::lorentzian, 0.0, 1e31}, 0, ShapeRefusal::widthNotUsable},
        {{ShapeKind::gaussian, 1.0, 0.0}, 3, ShapeRefusal::harmonicNotUsable},
        {{ShapeKind::gaussian, 1.0, 0.0}, -1, ShapeRefusal::harmonicNotUsable},
    };
    for (const Refused& c : cases) {
        EXPECT_EQ(checkShape(c.shape, c.harmonic), c.why);
        EXPECT_FALSE(lineProfile(c.shape, c.harmonic));
        EXPECT_FALSE(describe(c.why).empty());
    }
}

}  // namespace
}  // namespace epr::lineshape
