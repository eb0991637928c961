#include "platform/qt_program_icon.hpp"

#include <QPainter>
#include <QPainterPath>

#include "platform/program_icon.hpp"

namespace epr::platform {

namespace {

QColor toQColor(IconColour colour) {
    return {colour.red, colour.green, colour.blue};
}

}  // namespace

QImage programIconImage(const ProgramIconShape& shape, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn in the 32 x 32 design square, so every size is the same picture.
    painter.scale(size / kIconDesignSize, size / kIconDesignSize);
    const double side = kIconDesignSize - 2.0 * shape.frameInset;
    painter.setPen(QPen(toQColor(shape.frameLine), shape.frameLineWidth));
    painter.setBrush(toQColor(shape.frameFill));
    painter.drawRoundedRect(QRectF(shape.frameInset, shape.frameInset, side, side),
                            shape.cornerRadius, shape.cornerRadius);
    painter.setBrush(Qt::NoBrush);
    for (const IconStroke& stroke : shape.strokes) {
        if (stroke.points.empty()) {
            continue;
        }
        QPainterPath path;
        path.moveTo(stroke.points.front().x, stroke.points.front().y);
        for (std::size_t i = 1; i < stroke.points.size(); ++i) {
            path.lineTo(stroke.points[i].x, stroke.points[i].y);
        }
        painter.setPen(QPen(toQColor(stroke.colour), stroke.width, Qt::SolidLine, Qt::SquareCap,
                            Qt::BevelJoin));
        painter.drawPath(path);
    }
    return image;
}

}  // namespace epr::platform
