#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "lineshape/line_adding.hpp"

namespace epr::lineshape {
namespace {

double peakToPeak(const std::vector<double>& y) {
    const auto [low, high] = std::minmax_element(y.begin(), y.end());
    return *high - *low;
}

// A single isotropic line: the first derivative of a Lorentzian of height H and half width
// gamma, d/dx H / (1 + (x/gamma)^2), with its peaks gamma / sqrt(3) from the centre.
TEST(AddLine, IsotropicLorentzianIsItsExactDerivative) {
    const double centre = 3380.0;
    const double height = 2.5;
    const double gamma = 1.5;
    const SampleGrid grid{3300.0, 160.0 / 1023.0};
    std::vector<double> trace(1024, 0.0);
    const auto profile = lineProfile({ShapeKind::lorentzian, 0.0, 2.0 * gamma}, 1);
    ASSERT_TRUE(profile);
    addLine(trace, grid, *profile, {centre, height});

    std::vector<double> exact(trace.size());
    for (std::size_t i = 0; i < exact.size(); ++i) {
        const double u = (grid.first + static_cast<double>(i) * grid.step - centre) / gamma;
        exact[i] = -2.0 * height * u / gamma / std::pow(1.0 + u * u, 2.0);
    }
    const double scale = peakToPeak(exact);
    for (std::size_t i = 0; i < trace.size(); ++i) {
        ASSERT_NEAR(trace[i], exact[i], 1e-12 * scale) << "point " << i;
    }
}

// Each shape and harmonic added near one end of a long trace, against the profile evaluated at
// every point: what the reach cuts off is nowhere more than 1e-6 of the curve's peak, the
// Lorentzian's long tails included.
TEST(AddLine, WhatTheReachLeavesOutStaysBelowOneMillionthOfThePeak) {
    const std::vector<LineShape> shapes = {{ShapeKind::gaussian, 0.8, 0.0},
                                           {ShapeKind::lorentzian, 0.0, 0.8},
                                           {ShapeKind::voigt, 0.5, 0.5}};
    const SampleGrid grid{0.0, 0.05};
    const double centre = 20.0;
    for (const LineShape& shape : shapes) {
        for (int h = 0; h <= 2; ++h) {
            const auto p = lineProfile(shape, h);
            ASSERT_TRUE(p);
            std::vector<double> trace(8192, 0.0);
            addLine(trace, grid, *p, {centre, 1.0});
            double worst = 0.0;
            for (std::size_t i = 0; i < trace.size(); ++i) {
                const double x = grid.first + static_cast<double>(i) * grid.step - centre;
                worst = std::max(worst, std::abs(trace[i] - p->value(x) / p->peakAbsorption()));
            }
            const double peak = p->peakMagnitude() / p->peakAbsorption();
            EXPECT_LT(worst, 1e-6 * peak)
                << "kind " << static_cast<int>(shape.kind) << " harmonic " << h;
            EXPECT_GT(p->reach(), 2.0 * p->fullWidth());
        }
    }
}

TEST(AddLine, LinesOutsideOrNotFiniteAddNothing) {
    const auto p = lineProfile({ShapeKind::lorentzian, 0.0, 1.0}, 0);
    ASSERT_TRUE(p);
    const SampleGrid grid{100.0, 0.1};
    const double inf = std::numeric_limits<double>::infinity();
    for (const Line& line : std::vector<Line>{{1e300, 1.0},
                                              {-1e300, 1.0},
                                              {100.0 - 2.0 * p->reach(), 1.0},
                                              {std::nan(""), 1.0},
                                              {150.0, inf},
                                              {150.0, std::nan("")}}) {
        std::vector<double> trace(64, 0.0);
        addLine(trace, grid, *p, line);
        EXPECT_TRUE(std::all_of(trace.begin(), trace.end(), [](double v) { return v == 0.0; }))
            << line.centre << " " << line.height;
    }
    // An unusable grid, and an empty trace.
    std::vector<double> trace(64, 0.0);
    addLine(trace, {100.0, 0.0}, *p, {103.0, 1.0});
    addLine(trace, {100.0, std::nan("")}, *p, {103.0, 1.0});
    EXPECT_TRUE(std::all_of(trace.begin(), trace.end(), [](double v) { return v == 0.0; }));
    addLine(std::span<double>(), grid, *p, {103.0, 1.0});
    // A line just beyond the end still adds its wing.
    addLine(trace, grid, *p, {100.0 + 64 * 0.1 + 0.5, 1.0});
    EXPECT_GT(trace.back(), 0.0);
}

}  // namespace
}  // namespace epr::lineshape
