#include "platform/program_icon.hpp"

#include <array>
#include <cstdio>

namespace epr::platform {

namespace {

std::string colourText(IconColour colour) {
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text.data();
}

std::string number(double value) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.3f", value);
    return text.data();
}

}  // namespace

ProgramIconShape framedIcon(IconColour line, IconColour fill, std::vector<IconStroke> strokes) {
    ProgramIconShape shape;
    shape.frameLine = line;
    shape.frameFill = fill;
    shape.strokes = std::move(strokes);
    return shape;
}

ProgramIconShape suiteIcon() {
    return framedIcon({0, 0, 160}, {250, 250, 255},
                      {iconTrace({220, 0, 0}, 2.0, 40, 17.6, kIconMiddle,
                                 [](double x) { return iconDerivative(x, 0.0, 1.0); })});
}

std::string programIconSvg(const ProgramIconShape& shape, int size) {
    const double side = kIconDesignSize - 2.0 * shape.frameInset;
    const std::string sizeText = std::to_string(size);
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        sizeText + "\" height=\"" + sizeText + "\" viewBox=\"0 0 " + number(kIconDesignSize) + " " +
        number(kIconDesignSize) + "\">\n" + "  <rect x=\"" + number(shape.frameInset) + "\" y=\"" +
        number(shape.frameInset) + "\" width=\"" + number(side) + "\" height=\"" + number(side) +
        "\" rx=\"" + number(shape.cornerRadius) + "\" fill=\"" + colourText(shape.frameFill) +
        "\" stroke=\"" + colourText(shape.frameLine) + "\" stroke-width=\"" +
        number(shape.frameLineWidth) + "\" stroke-linejoin=\"bevel\"/>\n";
    for (const IconStroke& stroke : shape.strokes) {
        std::string path;
        for (std::size_t i = 0; i < stroke.points.size(); ++i) {
            path += (i == 0 ? "M" : " L") + number(stroke.points[i].x) + "," +
                    number(stroke.points[i].y);
        }
        svg += "  <path d=\"" + path + "\" fill=\"none\" stroke=\"" + colourText(stroke.colour) +
               "\" stroke-width=\"" + number(stroke.width) +
               "\" stroke-linecap=\"square\" stroke-linejoin=\"bevel\"/>\n";
    }
    return svg + "</svg>\n";
}

}  // namespace epr::platform
