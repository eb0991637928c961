#include "platform/program_icon.hpp"

#include <array>
#include <cmath>
#include <cstdio>

namespace epr::platform {

namespace {

// The traces are functions of x over ±2.5 drawn across the square between the margins.
constexpr double kTraceHalfSpan = 2.5;
constexpr double kTraceMargin = 3.0;
constexpr double kMiddle = kIconDesignSize / 2.0;

double gaussian(double x, double centre, double width) {
    const double u = (x - centre) / width;
    return std::exp(-u * u / 2.0);
}

// A Gaussian's first derivative, positive on its low-field side (its extremes are ±0.61).
double derivative(double x, double centre, double width) {
    const double u = (x - centre) / width;
    return -u * std::exp(-u * u / 2.0);
}

double designX(double x) {
    return kTraceMargin +
           (kIconDesignSize - 2.0 * kTraceMargin) * (x + kTraceHalfSpan) / (2.0 * kTraceHalfSpan);
}

// `trace` at `segments` + 1 points, its zero at `middle`, `height` design units per unit.
template <class Trace>
IconStroke sampled(IconColour colour, double width, int segments, double height, double middle,
                   Trace trace) {
    IconStroke stroke{colour, width, {}};
    for (int i = 0; i <= segments; ++i) {
        const double x = -kTraceHalfSpan + 2.0 * kTraceHalfSpan * i / segments;
        stroke.points.push_back({designX(x), middle - trace(x) * height});
    }
    return stroke;
}

// A curve through the square from left to right, y = `curve`(t) for t from 0 to 1.
template <class Curve>
IconStroke across(IconColour colour, double width, Curve curve) {
    constexpr int kSegments = 24;
    IconStroke stroke{colour, width, {}};
    for (int i = 0; i <= kSegments; ++i) {
        const double t = static_cast<double>(i) / kSegments;
        stroke.points.push_back(
            {kTraceMargin + (kIconDesignSize - 2.0 * kTraceMargin) * t, curve(t)});
    }
    return stroke;
}

ProgramIconShape framed(IconColour line, IconColour fill, std::vector<IconStroke> strokes) {
    ProgramIconShape shape;
    shape.frameLine = line;
    shape.frameFill = fill;
    shape.strokes = std::move(strokes);
    return shape;
}

// The suite's icon: one derivative line.
ProgramIconShape suiteIcon() {
    return framed({0, 0, 160}, {250, 250, 255},
                  {sampled({220, 0, 0}, 2.0, 40, 17.6, kMiddle,
                           [](double x) { return derivative(x, 0.0, 1.0); })});
}

// A rhombic powder pattern: a peak at gz, a derivative at gy, a dip at gx.
ProgramIconShape pellionIcon() {
    return framed({0, 0, 160}, {250, 250, 255},
                  {sampled({220, 0, 0}, 2.0, 80, 10.0, kMiddle, [](double x) {
                      return 0.55 * gaussian(x, -1.7, 0.3) + 1.4 * derivative(x, 0.0, 0.3) -
                             0.55 * gaussian(x, 1.7, 0.3);
                  })});
}

// A copper spectrum: the parallel quartet at low field, the strong perpendicular line.
ProgramIconShape brannockIcon() {
    return framed({0, 110, 60}, {245, 252, 247},
                  {sampled({0, 70, 170}, 1.8, 120, 10.0, kMiddle + 1.0, [](double x) {
                      double value = 1.35 * derivative(x, 1.5, 0.3);
                      for (int k = 0; k < 4; ++k) {
                          value += 0.4 * gaussian(x, -2.1 + 0.55 * k, 0.12);
                      }
                      return value;
                  })});
}

// A rhombogram: the effective g-values of the doublets as lines over E/D.
ProgramIconShape quellaryIcon() {
    return framed({110, 0, 140}, {252, 247, 255},
                  {across({110, 0, 140}, 1.8, [](double t) { return 7.0 + 9.0 * t * t; }),
                   across({220, 100, 0}, 1.8, [](double t) { return 21.0 - 11.0 * t; }),
                   across({0, 130, 130}, 1.8, [](double t) { return 26.0 - 3.0 * t * t; })});
}

// A powder line broadened by g-strain: wide and lopsided.
ProgramIconShape marlinthIcon() {
    return framed({150, 75, 0}, {255, 250, 240},
                  {sampled({215, 100, 0}, 2.2, 60, 11.0, kMiddle, [](double x) {
                      return 1.1 * derivative(x, -1.0, 0.45) + 0.75 * derivative(x, 0.9, 0.8);
                  })});
}

// A radical's multiplet: five lines of intensities 1 : 4 : 6 : 4 : 1.
ProgramIconShape corvanelIcon() {
    constexpr std::array<double, 5> kIntensities = {1.0, 4.0, 6.0, 4.0, 1.0};
    return framed({0, 110, 120}, {242, 252, 252},
                  {sampled({0, 120, 150}, 1.4, 200, 13.0, kMiddle, [&](double x) {
                      double value = 0.0;
                      for (std::size_t k = 0; k < kIntensities.size(); ++k) {
                          value += kIntensities[k] / 6.0 * 1.2 *
                                   derivative(x, (static_cast<double>(k) - 2.0) * 0.95, 0.13);
                      }
                      return value;
                  })});
}

// A non-Kramers doublet: the parallel-mode peak in red, the normal-mode line in dark red.
ProgramIconShape dunmerrowIcon() {
    return framed({140, 0, 0}, {255, 246, 246},
                  {sampled({128, 0, 0}, 1.6, 60, 9.0, 20.0,
                           [](double x) { return derivative(x, 1.1, 0.45); }),
                   sampled({255, 0, 0}, 2.0, 60, 14.0, 25.0,
                           [](double x) { return gaussian(x, -1.1, 0.5); })});
}

// A conversion: the measured points as steps, the converted trace through them.
ProgramIconShape fallowmereIcon() {
    constexpr int kSteps = 12;
    const auto trace = [](double x) { return derivative(x, 0.0, 0.8); };
    IconStroke steps{{60, 60, 60}, 1.8, {}};
    for (int i = 0; i < kSteps; ++i) {
        const double step = 2.0 * kTraceHalfSpan / kSteps;
        const double left = -kTraceHalfSpan + step * i;
        const double y = kMiddle - trace(left + step / 2.0) * 17.0;
        steps.points.push_back({designX(left), y});
        steps.points.push_back({designX(left + step), y});
    }
    return framed({70, 70, 70}, {248, 248, 248},
                  {std::move(steps), sampled({0, 160, 0}, 1.3, 60, 17.0, kMiddle, trace)});
}

// A spectrum on a curved baseline (dark green) and its integral (black).
ProgramIconShape hobbelinIcon() {
    return framed(
        {0, 100, 0}, {246, 252, 246},
        {sampled({0, 110, 0}, 1.8, 80, 9.0, 13.0,
                 [](double x) { return 0.9 * derivative(x, -0.3, 0.35) + 0.12 * x * x - 0.3; }),
         sampled({0, 0, 0}, 1.8, 40, 4.5, 23.5,
                 [](double x) { return std::tanh((x + 0.3) / 0.5); })});
}

// The name in lower case.
std::string lowerCase(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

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

ProgramIconShape programIconShape(std::string_view program) {
    struct Entry {
        std::string_view name;
        ProgramIconShape (*shape)();
    };
    static constexpr std::array<Entry, 8> kIcons = {{
        {"pellion", pellionIcon},
        {"brannock", brannockIcon},
        {"quellary", quellaryIcon},
        {"marlinth", marlinthIcon},
        {"corvanel", corvanelIcon},
        {"dunmerrow", dunmerrowIcon},
        {"fallowmere", fallowmereIcon},
        {"hobbelin", hobbelinIcon},
    }};
    const std::string name = lowerCase(program);
    for (const Entry& entry : kIcons) {
        if (entry.name == name) {
            return entry.shape();
        }
    }
    return suiteIcon();
}

std::string programIconSvg(std::string_view program, int size) {
    const ProgramIconShape shape = programIconShape(program);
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
