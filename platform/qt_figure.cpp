/*
 * Paints a figure into memory as SVG, PDF or PNG and returns the bytes of the finished file. Each
 * format opens its own paint device on one shared buffer, and paintFigure() maps figure units onto
 * that device, so the same drawing callback serves all three. The painter must end before the
 * bytes are read, because the devices complete their output only then. A page without area, a
 * device that cannot be started or an empty result gives nothing.
 */
#include "platform/qt_figure.hpp"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>

#include "platform/qt_canvas.hpp"

namespace epr::platform {

namespace {

// Vector pages keep positions to this resolution (dots per inch).
constexpr int kPdfResolution = 1200;

void paintFigure(QPainter& painter, FigureExtent extent, QSize device,
                 const std::function<void(Canvas&)>& draw) {
    // The window is the page in figure units and the viewport the same page in device pixels;
    // QPainter scales between them, so the callback needs no knowledge of the format.
    painter.setWindow(0, 0, extent.width, extent.height);
    painter.setViewport(0, 0, device.width(), device.height());
    PainterCanvas canvas(painter, true);
    draw(canvas);
}

int pixelsFor(double mm, int dpi) {
    // Two inches' worth of millimetres at 300 dpi give 600 pixels.
    return static_cast<int>(std::lround(mm / kMmPerInch * dpi));
}

}  // namespace

std::optional<std::string> renderFigureFile(const FigureOptions& options,
                                            const std::function<void(Canvas&)>& draw) {
    const FigureExtent extent = figureExtent(options);
    if (extent.width <= 0 || extent.height <= 0) {
        return std::nullopt;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (options.format) {
        case FigureFormat::svg: {
            QSvgGenerator generator;
            generator.setOutputDevice(&buffer);
            // One figure unit to the SVG user unit; the page's width and height in millimetres.
            generator.setSize(QSize(extent.width, extent.height));
            generator.setViewBox(QRect(0, 0, extent.width, extent.height));
            // The resolution is the number of figure units in an inch, so the size set above in
            // units comes out as the right length in millimetres.
            generator.setResolution(static_cast<int>(std::lround(kFigureUnitsPerMm * kMmPerInch)));
            QPainter painter;
            if (!painter.begin(&generator)) {
                return std::nullopt;
            }
            paintFigure(painter, extent, QSize(extent.width, extent.height), draw);
            // The generator writes out its document when painting ends.
            painter.end();
            break;
        }
        case FigureFormat::pdf: {
            QPdfWriter writer(&buffer);
            writer.setResolution(kPdfResolution);
            // Resolution, page size and margins are fixed before painting begins; writer.width()
            // and writer.height() below depend on all three.
            writer.setPageSize(
                QPageSize(QSizeF(options.widthMm, options.heightMm), QPageSize::Millimeter));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter painter;
            if (!painter.begin(&writer)) {
                return std::nullopt;
            }
            paintFigure(painter, extent, QSize(writer.width(), writer.height()), draw);
            painter.end();
            break;
        }
        case FigureFormat::png: {
            const QSize pixels(pixelsFor(options.widthMm, options.dpi),
                               pixelsFor(options.heightMm, options.dpi));
            // The limit is tested before the image is made, so an oversized page costs no memory.
            if (pixels.width() <= 0 || pixels.height() <= 0 ||
                std::max(pixels.width(), pixels.height()) > kLargestPngSide) {
                return std::nullopt;
            }
            QImage image(pixels, QImage::Format_RGB32);
            // A new QImage holds undefined pixels.
            image.fill(Qt::white);
            // PNG records its resolution per metre: 300 dpi become 300 / 0.0254 = 11811.
            const int dotsPerMetre = static_cast<int>(std::lround(options.dpi / 0.0254));
            image.setDotsPerMeterX(dotsPerMetre);
            image.setDotsPerMeterY(dotsPerMetre);
            {
                // The inner block ends the painter before the image is saved.
                QPainter painter(&image);
                paintFigure(painter, extent, pixels, draw);
            }
            if (!image.save(&buffer, "PNG")) {
                return std::nullopt;
            }
            break;
        }
    }
    buffer.close();
    if (bytes.isEmpty()) {
        return std::nullopt;
    }
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace epr::platform
