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

QImage programIconImage(int size) {
    const ProgramIconShape shape = programIconShape();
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
    QPainterPath path;
    path.moveTo(shape.curve.front().x, shape.curve.front().y);
    for (std::size_t i = 1; i < shape.curve.size(); ++i) {
        path.lineTo(shape.curve[i].x, shape.curve[i].y);
    }
    painter.setPen(QPen(toQColor(shape.curveLine), shape.curveLineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    return image;
}

}  // namespace epr::platform
