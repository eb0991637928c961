#pragma once

// A publication figure as a file: its format, its page in millimetres and the choices of its
// axes. The figure is drawn through the Canvas in figure units (kFigureUnitsPerMm to the
// millimetre, origin top left); each paint device maps them onto its own resolution.

#include <filesystem>
#include <optional>
#include <string_view>

namespace epr::platform {

enum class FigureFormat { svg, pdf, png };
enum class FigureUnit { gauss, millitesla };

inline constexpr int kFigureUnitsPerMm = 100;
inline constexpr double kMmPerInch = 25.4;

// What a figure may ask for: its sides in millimetres, a PNG's resolution and pixels a side.
inline constexpr double kSmallestFigureMm = 20.0;
inline constexpr double kLargestFigureMm = 1000.0;
inline constexpr int kSmallestFigureDpi = 50;
inline constexpr int kLargestFigureDpi = 2400;
inline constexpr double kLargestPngSide = 20000.0;

struct FigureOptions {
    FigureFormat format = FigureFormat::svg;
    FigureUnit unit = FigureUnit::gauss;
    bool gScale = false;  // the g-values of the top axis, from the program's frequency
    double widthMm = 160.0;
    double heightMm = 100.0;
    int dpi = 300;  // PNG only; the vector formats keep their paths
};

// The page in figure units.
struct FigureExtent {
    int width = 0;
    int height = 0;
};

inline FigureExtent figureExtent(const FigureOptions& options) {
    return {static_cast<int>(options.widthMm * kFigureUnitsPerMm + 0.5),
            static_cast<int>(options.heightMm * kFigureUnitsPerMm + 0.5)};
}

// The longer side of the figure as a PNG, in pixels.
inline double pngSide(const FigureOptions& options) {
    return (options.widthMm > options.heightMm ? options.widthMm : options.heightMm) / kMmPerInch *
           options.dpi;
}

// The format a file name asks for by its extension (either case), or nothing.
inline std::optional<FigureFormat> figureFormatOf(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    if (extension == ".svg") {
        return FigureFormat::svg;
    }
    if (extension == ".pdf") {
        return FigureFormat::pdf;
    }
    if (extension == ".png") {
        return FigureFormat::png;
    }
    return std::nullopt;
}

}  // namespace epr::platform
