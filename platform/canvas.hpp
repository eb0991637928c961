#pragma once

#include <span>
#include <string_view>

namespace epr::platform {

// A colour of three components 0 ... 255.
struct Colour {
    int r = 0;
    int g = 0;
    int b = 0;

    // The single number a colour is stored as: r + 256 g + 65536 b.
    constexpr int value() const { return r + 256 * g + 65536 * b; }
    friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

enum class PenStyle { solid, dashed };

struct Pen {
    Colour colour;
    int width = 1;
    PenStyle style = PenStyle::solid;
    friend constexpr bool operator==(const Pen&, const Pen&) = default;
};

// A point in client pixels of the main window.
struct PlotPoint {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(const PlotPoint&, const PlotPoint&) = default;
};

enum class HorizontalAlign { left, centre, right };
enum class VerticalAlign { baseline, top, bottom };
// Text along the x axis, or turned a quarter turn counter-clockwise to read upward (a y-axis
// title); the alignments then hold along and across the turned line.
enum class TextDirection { horizontal, upward };

struct TextStyle {
    int pixelSize = 12;  // the font's height in pixels
    Colour colour;
    HorizontalAlign horizontal = HorizontalAlign::left;
    VerticalAlign vertical = VerticalAlign::baseline;
    TextDirection direction = TextDirection::horizontal;
    friend constexpr bool operator==(const TextStyle&, const TextStyle&) = default;
};

// What a dialog procedure may draw on the main window: lines with a pen in plain copy mode, the
// pattern-invert of a rectangle (drawing it twice restores the pixels) and text. Coordinates are
// client pixels of the main window, x to the right, y downward.
class Canvas {
  public:
    virtual ~Canvas() = default;
    virtual void setPen(const Pen& pen) = 0;
    virtual void moveTo(int x, int y) = 0;
    // A line from the current position to (x, y), which becomes the current position.
    virtual void lineTo(int x, int y) = 0;
    virtual void invertRect(int x, int y, int width, int height) = 0;
    // One line of text in the program's sans-serif font, placed at (x, y) by its alignment.
    virtual void drawText(int x, int y, std::string_view text, const TextStyle& style) = 0;
    // One open line through `points` with the current pen: a single path on paint devices that
    // keep paths (an SVG or PDF figure), so a trace stays one object there.
    virtual void drawPolyline(std::span<const PlotPoint> points) {
        if (points.empty()) {
            return;
        }
        moveTo(points.front().x, points.front().y);
        for (const PlotPoint& point : points.subspan(1)) {
            lineTo(point.x, point.y);
        }
    }
};

}  // namespace epr::platform
