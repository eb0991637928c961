#pragma once

// A program's icon as shapes on a 32 x 32 square: lines over a light rounded frame, in the
// program's own colours, drawing what the program shows. Each program's resources give their
// icon (`ProgramResources::icon`, built with the pieces below); the Qt host paints it at the size
// it needs and the packaging draws the theme's PNGs and its SVG from the same shapes, so the
// menu shows what the window and the About box show.

#include <cmath>
#include <string>
#include <vector>

namespace epr::platform {

struct IconColour {
    int red = 0;
    int green = 0;
    int blue = 0;
};

struct IconPoint {
    double x = 0.0;
    double y = 0.0;
};

inline constexpr double kIconDesignSize = 32.0;

// One line of the icon, drawn in the order given.
struct IconStroke {
    IconColour colour;
    double width = 2.0;
    std::vector<IconPoint> points;
};

struct ProgramIconShape {
    // The frame: a rounded square with an outline.
    double frameInset = 1.0;
    double cornerRadius = 4.0;
    double frameLineWidth = 1.5;
    IconColour frameLine{0, 0, 160};
    IconColour frameFill{250, 250, 255};
    std::vector<IconStroke> strokes;
};

// The pieces an icon is drawn with. Traces are functions of x over ±kIconTraceHalfSpan drawn
// across the square between the margins.
inline constexpr double kIconTraceHalfSpan = 2.5;
inline constexpr double kIconTraceMargin = 3.0;
inline constexpr double kIconMiddle = kIconDesignSize / 2.0;

inline double iconGaussian(double x, double centre, double width) {
    const double u = (x - centre) / width;
    return std::exp(-u * u / 2.0);
}

// A Gaussian's first derivative, positive on its low-field side (its extremes are ±0.61).
inline double iconDerivative(double x, double centre, double width) {
    const double u = (x - centre) / width;
    return -u * std::exp(-u * u / 2.0);
}

// Where trace coordinate x lies across the square.
inline double iconX(double x) {
    return kIconTraceMargin + (kIconDesignSize - 2.0 * kIconTraceMargin) *
                                  (x + kIconTraceHalfSpan) / (2.0 * kIconTraceHalfSpan);
}

// `trace` at `segments` + 1 points, its zero at `middle`, `height` design units per unit.
template <class Trace>
IconStroke iconTrace(IconColour colour, double width, int segments, double height, double middle,
                     Trace trace) {
    IconStroke stroke{colour, width, {}};
    for (int i = 0; i <= segments; ++i) {
        const double x = -kIconTraceHalfSpan + 2.0 * kIconTraceHalfSpan * i / segments;
        stroke.points.push_back({iconX(x), middle - trace(x) * height});
    }
    return stroke;
}

// A curve through the square from left to right, y = `curve`(t) for t from 0 to 1.
template <class Curve>
IconStroke iconCurveAcross(IconColour colour, double width, Curve curve) {
    constexpr int kSegments = 24;
    IconStroke stroke{colour, width, {}};
    for (int i = 0; i <= kSegments; ++i) {
        const double t = static_cast<double>(i) / kSegments;
        stroke.points.push_back(
            {kIconTraceMargin + (kIconDesignSize - 2.0 * kIconTraceMargin) * t, curve(t)});
    }
    return stroke;
}

ProgramIconShape framedIcon(IconColour line, IconColour fill, std::vector<IconStroke> strokes);

// The suite's icon, one derivative line: a program's that gives none.
ProgramIconShape suiteIcon();

// The icon as an SVG document of `size` x `size` pixels.
std::string programIconSvg(const ProgramIconShape& shape, int size);

}  // namespace epr::platform
