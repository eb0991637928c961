/*
 * Holds LineAdder to the results of addGaussianLine, point by point, for ordinary and extreme
 * lines on two sweeps. The adder is bound to a table, a trace and a sweep; withHalfWidth prepares
 * a width, and addLine then adds into the bound trace.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "hyperfine/line_adder.hpp"

namespace epr::hyperfine {
namespace {

TEST(LineAdder, AddsTheSameLinesAsTheSharedLineAddition) {
    const auto table = std::make_unique<LineShapeTable>();
    buildLineShapeTable(*table);
    struct Line {
        float centre;
        float halfWidth;
        float weight;
    };
    // Besides ordinary lines these cover centres near and beyond the sweep limits, widths below
    // one field step, zero and negative widths, centres too large for a 32-bit point index, and
    // widths far larger than the sweep.
    const Line lines[] = {
        {3300.0f, 15.0f, 1.0f},   {3393.799f, 15.0333f, 4.0f}, {2390.0f, 20.0f, 0.5f},
        {4400.0f, 12.0f, 2.0f},   {4460.0f, 15.0f, 1.0f},      {2000.0f, 15.0f, 1.0f},
        {3000.0f, 0.3f, 1.0f},    {3000.2f, 0.05f, 1.0f},      {3100.0f, 0.0f, 1.0f},
        {3100.0f, -2.0f, 1.0f},   {3.0e9f, 15.0f, 1.0f},       {-3.0e9f, 15.0f, 1.0f},
        {3200.0f, 800.0f, 0.25f}, {3200.0f, 3.0e6f, 1.0f},
    };
    // The second sweep uses 500 points, yet whole traces are compared, so a write past the last
    // point would be noticed.
    for (const SweepSettings sweep : {SweepSettings{2400.0f, 4400.0f, 9500.0f, 1024},
                                      SweepSettings{3000.0f, 3500.0f, 9500.0f, 500}}) {
        for (const Line& line : lines) {
            SpectrumTrace expected;
            SpectrumTrace actual;
            addGaussianLine(*table, expected.values, line.centre, line.halfWidth, line.weight,
                            sweep, 0);
            const LineAdder adder(*table, actual.values, sweep);
            adder.withHalfWidth(line.halfWidth).addLine(line.centre, line.weight);
            // The tolerance follows the expected peak. Where nothing is expected it becomes 0, and
            // the adder must leave exact zeros.
            float peak = 0.0f;
            for (const float v : expected.values) {
                peak = std::max(peak, std::fabs(v));
            }
            for (std::size_t i = 0; i < expected.values.size(); ++i) {
                ASSERT_NEAR(actual.values[i], expected.values[i], 1e-6f * peak)
                    << "line at " << line.centre << " width " << line.halfWidth << " point "
                    << i + 1;
            }
        }
    }
}

TEST(LineAdder, UnusableSweepAddsNothing) {
    const auto table = std::make_unique<LineShapeTable>();
    buildLineShapeTable(*table);
    SpectrumTrace trace;
    // Both field limits are equal, so there is no field step; the line sits right on that field
    // and still must not be added.
    const LineAdder adder(*table, trace.values, SweepSettings{3000.0f, 3000.0f, 9500.0f, 1024});
    adder.withHalfWidth(15.0f).addLine(3000.0f, 1.0f);
    for (const float v : trace.values) {
        ASSERT_EQ(v, 0.0f);
    }
}

}  // namespace
}  // namespace epr::hyperfine
