#pragma once

// The program icon as shapes on a 32 x 32 square: a first-derivative line over a light rounded
// frame. The Qt host paints it at the size it needs; the packaging draws the theme's PNGs and
// its SVG from the same shapes, so the menu shows what the About box shows.

#include <array>
#include <string>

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
inline constexpr int kIconCurveSegments = 40;

struct ProgramIconShape {
    // The frame: a rounded square with an outline.
    double frameInset = 1.0;
    double cornerRadius = 4.0;
    double frameLineWidth = 1.5;
    IconColour frameLine{0, 0, 160};
    IconColour frameFill{250, 250, 255};
    // The line: a Gaussian's first derivative across the frame.
    double curveLineWidth = 2.0;
    IconColour curveLine{220, 0, 0};
    std::array<IconPoint, kIconCurveSegments + 1> curve{};
};

// The icon's shapes in the 32 x 32 design square (scale them for other sizes).
ProgramIconShape programIconShape();

// The icon as an SVG document of `size` x `size` pixels.
std::string programIconSvg(int size);

}  // namespace epr::platform
