#pragma once

// A publication figure on Qt's own paint devices: the SVG generator, the PDF writer and an
// image saved as PNG, each mapped from figure units onto its page.

#include <functional>
#include <optional>
#include <string>

#include "platform/canvas.hpp"
#include "platform/figure_file.hpp"

namespace epr::platform {

// The bytes of the file `draw` paints on the page of `options`, or nothing when the device
// cannot be painted on. Needs a running QGuiApplication (fonts).
std::optional<std::string> renderFigureFile(const FigureOptions& options,
                                            const std::function<void(Canvas&)>& draw);

}  // namespace epr::platform
