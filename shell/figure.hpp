#pragma once

// The publication figure of a plot: the traces over a field axis with numbers and its unit, an
// optional g-scale along the top, a y-axis title, a legend and a caption line with the program
// and its key parameters. Laid out in figure units (platform/figure_file.hpp) and drawn
// through the Canvas, so the same code serves the SVG, PDF and PNG devices and the tests.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/figure_file.hpp"
#include "shell/field_axis.hpp"
#include "shell/spectrum_trace.hpp"

namespace epr {

// What a trace is, which sets its colour and its drawing order (measured under simulated).
enum class FigureTraceKind { measured, simulated, derived };

struct FigureTrace {
    std::string label;  // the legend's text
    FigureTraceKind kind = FigureTraceKind::simulated;
    std::span<const float> values;  // point 1 first; may be shorter than the axis
    // The trace's own fields where they are not the figure's axis (a measured trace read on
    // another sweep); its points beyond the figure's axis are left out.
    std::optional<PlotAxis> axis;
};

inline constexpr const char* kDerivativeTitle = "d\u03c7\u2033/dB (arb. u.)";
inline constexpr const char* kIntensityTitle = "Intensity (arb. u.)";

// What a program's plot shows, for its figure.
struct FigureContent {
    std::string program;     // "Pellion"
    std::string caption;     // its key parameters: "gX 2.0023, gY 2.0023, ..."
    PlotAxis axis;           // the fields (gauss) or point numbers of the traces' points
    double frequency = 0.0;  // MHz; the g-scale needs a positive one
    std::string yTitle = kDerivativeTitle;
    std::vector<FigureTrace> traces;  // traces without values are left out
};

struct FigureTick {
    double value = 0.0;  // in the axis's unit (G, mT, g or point number)
    int x = 0;           // figure units
    std::string text;
};

struct FigureRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

enum class LegendCorner { topRight, topLeft, bottomRight, bottomLeft };

struct FigureLayout {
    platform::FigureExtent page;
    FigureRect plot;         // the frame around the traces
    double axisScale = 1.0;  // the axis's unit per gauss (0.1 for mT) or per point
    double axisLow = 0.0;    // the axis's values at plot.left and plot.right, in its unit
    double axisHigh = 0.0;
    double valueLow = 0.0;  // the trace values at plot.bottom and plot.top
    double valueHigh = 0.0;
    std::vector<FigureTick> ticks;   // numbered, under the plot
    std::vector<int> minorTicks;     // x of the unnumbered ticks between
    std::vector<FigureTick> gTicks;  // along the top, when asked for and possible
    std::string xTitle;              // "Magnetic field (G)"
    FigureRect legend;
    LegendCorner legendCorner = LegendCorner::topRight;
    int tickTextSize = 0;  // font heights in figure units
    int titleTextSize = 0;
    int captionTextSize = 0;
};

// Nice tick values (1, 2, 2.5 or 5 times a power of ten) from low to high, the step the
// smallest of those that gives at most maxTicks ticks; empty for an empty or non-finite range.
std::vector<double> niceTicks(double low, double high, int maxTicks);

// The layout of the figure; the traces that are drawn are those with values, all finite.
FigureLayout layoutFigure(const FigureContent& content, const platform::FigureOptions& options);

// The traces that are drawn, in drawing order (measured first), each with its points in
// figure units.
struct FigurePath {
    const FigureTrace* trace = nullptr;
    platform::Colour colour;
    std::vector<platform::PlotPoint> points;
};
std::vector<FigurePath> figurePaths(const FigureContent& content, const FigureLayout& layout);

// Draws the whole figure on `canvas` in figure units.
void drawFigure(platform::Canvas& canvas, const FigureContent& content,
                const platform::FigureOptions& options);

}  // namespace epr
