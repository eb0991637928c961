#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <vector>

#include "lineshape/line_adding.hpp"
#include "lineshape/modulation.hpp"
#include "lineshape/recorded_spectrum.hpp"

namespace epr::lineshape {
namespace {

using Complex = std::complex<double>;

double peakToPeak(const std::vector<double>& y) {
    const auto [low, high] = std::minmax_element(y.begin(), y.end());
    return *high - *low;
}

double largestDifference(const std::vector<double>& a, const std::vector<double>& b) {
    double worst = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        worst = std::max(worst, std::abs(a[i] - b[i]));
    }
    return worst;
}

// The modulated Lorentzian in closed form. With u = x / gamma, m = a / gamma (a half the
// peak-to-peak amplitude) and c = u + i, the absorption H / (1 + u^2) is H Re[i / c], and with
// R = sqrt(c - m) sqrt(c + m) (the root that goes as c) the standard integrals
//   (1/pi) int_0^pi dt / (c + m cos t)        = 1 / R,
//   (1/pi) int_0^pi cos t dt / (c + m cos t)  = (1 - c / R) / m,
//   (1/pi) int_0^pi cos 2t dt / (c + m cos t) = -(2 c / m^2) (1 - c / R) - 1 / R
// give the detected harmonics S_1 = (2 H / m) Im[c / R] and S_2 = 2 H Re[i I_2], I_2 the last
// integral. Divided by a and by a^2 / 4 they go over into the first and second derivatives as
// m goes to 0.
double modulatedLorentzian(int harmonic, double x, double height, double gamma, double a) {
    const double m = a / gamma;
    const Complex c(x / gamma, 1.0);
    const Complex r = std::sqrt(c - m) * std::sqrt(c + m);
    if (harmonic == 1) {
        return 2.0 * height / m * (c / r).imag() / a;
    }
    const Complex i2 = -(2.0 * c / (m * m)) * (1.0 - c / r) - 1.0 / r;
    return 2.0 * height * (Complex(0.0, 1.0) * i2).real() * 4.0 / (a * a);
}

struct Sweep {
    SampleGrid grid;
    std::size_t points;
};

// A Lorentzian of half width 2 G centred in a sweep of 200 half widths either side.
constexpr double kCentre = 3400.0;
constexpr double kGamma = 2.0;
constexpr double kHeight = 1.7;
const Sweep kSweep{{3000.0, 800.0 / 8191.0}, 8192};

std::vector<double> lorentzianAbsorption() {
    std::vector<double> absorption(kSweep.points, 0.0);
    addLine(absorption, kSweep.grid, *lineProfile({ShapeKind::lorentzian, 0.0, 2.0 * kGamma}, 0),
            {kCentre, kHeight});
    return absorption;
}

double xAt(std::size_t i) {
    return kSweep.grid.first + static_cast<double>(i) * kSweep.grid.step - kCentre;
}

// Modulation broadening of a Lorentzian, amplitudes from an eighth of its half width to six
// half widths, against the closed form, over the whole sweep: the target is 1e-3 of the
// peak-to-peak; it holds to 1e-6 (the ends, where the Lorentzian's tails meet the padding, differ
// most).
TEST(PseudoModulation, LorentzianMatchesTheClosedForm) {
    const std::vector<double> absorption = lorentzianAbsorption();
    for (int h : {1, 2}) {
        for (double peakToPeakAmplitude : {0.5, 2.0, 4.0, 12.0, 24.0}) {
            const double a = 0.5 * peakToPeakAmplitude;
            std::vector<double> result(kSweep.points);
            ASSERT_EQ(modulatedHarmonic(absorption, kSweep.grid, h, peakToPeakAmplitude, result),
                      ShapeRefusal::none);
            std::vector<double> expected(kSweep.points);
            for (std::size_t i = 0; i < expected.size(); ++i) {
                expected[i] = modulatedLorentzian(h, xAt(i), kHeight, kGamma, a);
            }
            const double scale = peakToPeak(expected);
            EXPECT_LT(largestDifference(result, expected), 2e-5 * scale)
                << "harmonic " << h << ", " << peakToPeakAmplitude << " G";
        }
    }
}

// The whole path from a stick spectrum: one stick of a Lorentzian's area, recorded as the
// analytic second derivative without modulation and as the closed-form modulated harmonics
// with it.
TEST(RecordedSpectrum, StickOfALorentzianRecordedWithAndWithoutModulation) {
    std::vector<double> sticks(kSweep.points, 0.0);
    const std::size_t centrePoint = 4300;
    const double centre = kSweep.grid.first + static_cast<double>(centrePoint) * kSweep.grid.step;
    const LineShape shape{ShapeKind::lorentzian, 0.0, 2.0 * kGamma};
    sticks[centrePoint] = kHeight * std::numbers::pi * kGamma;  // the area of height kHeight
    for (const Detection& d : std::vector<Detection>{{2, 0.0}, {1, 3.0}, {2, 3.0}}) {
        std::vector<double> result(kSweep.points);
        ASSERT_EQ(recordSticks(sticks, kSweep.grid, shape, d, result), ShapeRefusal::none);
        std::vector<double> expected(kSweep.points);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const double x = kSweep.grid.first + static_cast<double>(i) * kSweep.grid.step - centre;
            const double u = x / kGamma;
            expected[i] =
                d.modulation == 0.0
                    ? kHeight * (6.0 * u * u - 2.0) / std::pow(1.0 + u * u, 3.0) / (kGamma * kGamma)
                    : modulatedLorentzian(d.harmonic, x, kHeight, kGamma, 0.5 * d.modulation);
        }
        EXPECT_LT(largestDifference(result, expected), 2e-5 * peakToPeak(expected))
            << "harmonic " << d.harmonic << ", " << d.modulation << " G";
    }
    std::vector<double> result(kSweep.points);
    EXPECT_EQ(recordSticks(sticks, kSweep.grid, shape, {3, 0.0}, result),
              ShapeRefusal::harmonicNotUsable);
    EXPECT_EQ(recordSticks(sticks, kSweep.grid, shape, {1, -2.0}, result),
              ShapeRefusal::modulationNotUsable);
}

// Without modulation the harmonic is the transform's derivative, and a slight modulation is
// close to it (no step at 0); both are the analytic derivatives of the Lorentzian, and the
// analytic second harmonic of the shape is the second derivative of its absorption.
TEST(PseudoModulation, NoModulationIsTheDerivativeAndSlightModulationNearIt) {
    const std::vector<double> absorption = lorentzianAbsorption();
    for (int h : {1, 2}) {
        std::vector<double> analytic(kSweep.points, 0.0);
        addLine(analytic, kSweep.grid, *lineProfile({ShapeKind::lorentzian, 0.0, 2.0 * kGamma}, h),
                {kCentre, kHeight});
        const double scale = peakToPeak(analytic);
        std::vector<double> plain(kSweep.points);
        ASSERT_EQ(numericalHarmonic(absorption, kSweep.grid, h, plain), ShapeRefusal::none);
        EXPECT_LT(largestDifference(plain, analytic), 2e-5 * scale) << "harmonic " << h;
        std::vector<double> slight(kSweep.points);
        ASSERT_EQ(modulatedHarmonic(absorption, kSweep.grid, h, 0.02, slight), ShapeRefusal::none);
        // The modulated harmonic differs from the derivative by O(a^2) of it.
        EXPECT_LT(largestDifference(slight, plain), 1e-4 * scale) << "harmonic " << h;
        EXPECT_GT(largestDifference(slight, plain), 0.0);
    }
}

// A Gaussian on a sloping baseline: the straight line through the ends is taken out and its
// own harmonics put back, so the slope survives in the first harmonic, and neither the slope
// nor the ends ring into the second.
TEST(PseudoModulation, SlopingBaselineKeepsItsHarmonics) {
    const SampleGrid grid{0.0, 0.1};
    const std::size_t n = 1000;
    const double slope = 0.03;
    // The whole Gaussian, uncut, on the line 2 + slope x.
    const auto sampled = [&](int h) {
        const auto p = lineProfile({ShapeKind::gaussian, 6.0, 0.0}, h);
        std::vector<double> y(n);
        for (std::size_t i = 0; i < n; ++i) {
            const double x = static_cast<double>(i) * grid.step;
            const double line = h == 0 ? 2.0 + slope * x : h == 1 ? slope : 0.0;
            y[i] = line + p->value(x - 50.0) / p->peakAbsorption();
        }
        return y;
    };
    const std::vector<double> absorption = sampled(0);
    for (int h : {0, 1, 2}) {
        const std::vector<double> expected = sampled(h);
        std::vector<double> result(n);
        ASSERT_EQ(numericalHarmonic(absorption, grid, h, result), ShapeRefusal::none);
        EXPECT_LT(largestDifference(result, expected), 1e-6 * peakToPeak(expected))
            << "harmonic " << h;
    }
}

TEST(PseudoModulation, RefusalsAndShortTraces) {
    std::vector<double> trace = {0.0, 1.0, 3.0, 1.0};
    std::vector<double> result(4, 9.0);
    const SampleGrid grid{0.0, 1.0};
    const double nan = std::nan("");
    EXPECT_EQ(modulatedHarmonic(trace, grid, 1, -1.0, result), ShapeRefusal::modulationNotUsable);
    EXPECT_EQ(modulatedHarmonic(trace, grid, 1, nan, result), ShapeRefusal::modulationNotUsable);
    EXPECT_EQ(modulatedHarmonic(trace, grid, 1, 30.5, result), ShapeRefusal::modulationTooLarge);
    EXPECT_EQ(modulatedHarmonic(trace, grid, 3, 1.0, result), ShapeRefusal::harmonicNotUsable);
    EXPECT_EQ(modulatedHarmonic(trace, {0.0, 0.0}, 1, 1.0, result), ShapeRefusal::gridNotUsable);
    std::vector<double> shorter(3);
    EXPECT_EQ(modulatedHarmonic(trace, grid, 1, 1.0, shorter), ShapeRefusal::lengthsDiffer);
    trace[2] = nan;
    EXPECT_EQ(modulatedHarmonic(trace, grid, 1, 1.0, result), ShapeRefusal::valueNotFinite);
    EXPECT_TRUE(std::all_of(result.begin(), result.end(), [](double v) { return v == 9.0; }));

    // One and two points: what is left of the straight line is nothing.
    std::vector<double> one = {4.0};
    ASSERT_EQ(modulatedHarmonic(one, grid, 0, 3.0, one), ShapeRefusal::none);
    EXPECT_DOUBLE_EQ(one[0], 4.0);
    std::vector<double> two = {1.0, 3.0};
    ASSERT_EQ(modulatedHarmonic(two, grid, 1, 3.0, two), ShapeRefusal::none);
    EXPECT_NEAR(two[0], 2.0, 1e-12);
    EXPECT_NEAR(two[1], 2.0, 1e-12);
}

TEST(PseudoModulation, BesselFunctionsAtKnownValues) {
    // Tabulated values (to 10 digits) and the small-argument forms J_h(x) ~ (x/2)^h / h!.
    EXPECT_NEAR(besselJ(0, 1.0), 0.7651976866, 1e-10);
    EXPECT_NEAR(besselJ(1, 1.0), 0.4400505857, 1e-10);
    EXPECT_NEAR(besselJ(2, 1.0), 0.1149034849, 1e-10);
    EXPECT_NEAR(besselJ(2, 2.0), 0.3528340286, 1e-10);
    EXPECT_NEAR(besselJ(2, 10.0), 0.2546303137, 1e-10);
    EXPECT_NEAR(besselJ(2, 1e-4) / 1.25e-9, 1.0, 1e-8);
    EXPECT_NEAR(besselJ(2, -3.0), besselJ(2, 3.0), 1e-15);
}

}  // namespace
}  // namespace epr::lineshape
