#pragma once

// Each program's icon as shapes on a 32 x 32 square: lines over a light rounded frame, in the
// program's own colours, drawing what the program shows (Pellion a rhombic powder pattern,
// Brannock a hyperfine quartet, Quellary the lines of a rhombogram, ...). The Qt host paints it
// at the size it needs; the packaging draws the theme's PNGs and its SVG from the same shapes,
// so the menu shows what the window and the About box show.

#include <string>
#include <string_view>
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

// The icon of the program named `program` (any case: "Pellion", "MARLINTH"); a name the suite
// does not know gets the suite's icon, one derivative line. Shapes lie in the 32 x 32 design
// square (scale them for other sizes).
ProgramIconShape programIconShape(std::string_view program);

// The icon as an SVG document of `size` x `size` pixels.
std::string programIconSvg(std::string_view program, int size);

}  // namespace epr::platform
