#pragma once

// A figure of two traces over 2400 ... 4400 G at 9500 MHz: a derivative line (simulated) and
// the same line with a ripple (measured).

#include <cmath>
#include <vector>

#include "shell/figure.hpp"

namespace epr::testing {

struct FigureFixtureTraces {
    std::vector<float> simulated;
    std::vector<float> measured;

    explicit FigureFixtureTraces(int points = 1024) {
        for (int i = 0; i < points; ++i) {
            const double x = (i - points / 2.0) / (points / 12.0);
            simulated.push_back(static_cast<float>(-x * std::exp(-x * x / 2.0)));
            measured.push_back(
                static_cast<float>(-x * std::exp(-x * x / 2.0) + 0.03 * std::sin(i * 0.7)));
        }
    }

    FigureContent content() const {
        FigureContent c;
        c.program = "Pellion";
        c.caption = "gX 2.05, frequency 9500 MHz";
        c.axis = {2400.0, 4400.0, static_cast<int>(simulated.size()), AxisUnit::gauss};
        c.frequency = 9500.0;
        c.traces = {{"simulated", FigureTraceKind::simulated, simulated},
                    {"measured", FigureTraceKind::measured, measured}};
        return c;
    }
};

}  // namespace epr::testing
