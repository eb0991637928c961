#include "platform/program_icon.hpp"

#include <cmath>
#include <cstdio>

namespace epr::platform {

namespace {

constexpr double kCurveHalfSpan = 2.5;  // the derivative is drawn over ±2.5 standard deviations
constexpr double kCurveMargin = 3.0;
constexpr double kCurveHeight = 0.55;  // of the square, per unit of the derivative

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

ProgramIconShape programIconShape() {
    ProgramIconShape shape;
    for (int i = 0; i <= kIconCurveSegments; ++i) {
        const double fraction = static_cast<double>(i) / kIconCurveSegments;
        const double x = -kCurveHalfSpan + 2.0 * kCurveHalfSpan * fraction;
        const double derivative = -x * std::exp(-x * x / 2.0);
        shape.curve[static_cast<std::size_t>(i)] = {
            kCurveMargin + (kIconDesignSize - 2.0 * kCurveMargin) * fraction,
            kIconDesignSize / 2.0 - derivative * kIconDesignSize * kCurveHeight};
    }
    return shape;
}

std::string programIconSvg(int size) {
    const ProgramIconShape shape = programIconShape();
    const double side = kIconDesignSize - 2.0 * shape.frameInset;
    std::string path;
    for (std::size_t i = 0; i < shape.curve.size(); ++i) {
        path += (i == 0 ? "M" : " L") + number(shape.curve[i].x) + "," + number(shape.curve[i].y);
    }
    const std::string sizeText = std::to_string(size);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           sizeText + "\" height=\"" + sizeText + "\" viewBox=\"0 0 " + number(kIconDesignSize) +
           " " + number(kIconDesignSize) + "\">\n" + "  <rect x=\"" + number(shape.frameInset) +
           "\" y=\"" + number(shape.frameInset) + "\" width=\"" + number(side) + "\" height=\"" +
           number(side) + "\" rx=\"" + number(shape.cornerRadius) + "\" fill=\"" +
           colourText(shape.frameFill) + "\" stroke=\"" + colourText(shape.frameLine) +
           "\" stroke-width=\"" + number(shape.frameLineWidth) +
           "\" stroke-linejoin=\"bevel\"/>\n" + "  <path d=\"" + path +
           "\" fill=\"none\" stroke=\"" + colourText(shape.curveLine) + "\" stroke-width=\"" +
           number(shape.curveLineWidth) +
           "\" stroke-linecap=\"square\" stroke-linejoin=\"bevel\"/>\n" + "</svg>\n";
}

}  // namespace epr::platform
