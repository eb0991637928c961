#include "platform/qt_canvas.hpp"

namespace epr::platform {

QColor toQColor(Colour colour) {
    return QColor(colour.r, colour.g, colour.b);
}

PainterCanvas::PainterCanvas(QPainter& painter) : painter_(painter) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void PainterCanvas::setPen(const Pen& pen) {
    QPen qpen(toQColor(pen.colour));
    qpen.setWidth(pen.width);
    qpen.setStyle(pen.style == PenStyle::dashed ? Qt::DashLine : Qt::SolidLine);
    qpen.setCapStyle(Qt::FlatCap);
    qpen.setJoinStyle(Qt::MiterJoin);
    painter_.setPen(qpen);
}

void PainterCanvas::moveTo(int x, int y) {
    position_ = QPoint(x, y);
}

void PainterCanvas::lineTo(int x, int y) {
    const QPoint to(x, y);
    painter_.drawLine(position_, to);
    position_ = to;
}

void PainterCanvas::invertRect(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    painter_.save();
    painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter_.fillRect(QRect(x, y, width, height), Qt::black);
    painter_.restore();
}

void PainterCanvas::drawText(int x, int y, std::string_view text, const TextStyle& style) {
    if (text.empty() || style.pixelSize <= 0) {
        return;
    }
    QFont font("DejaVu Sans");
    font.setPixelSize(style.pixelSize);
    const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(string);
    const int left = style.horizontal == HorizontalAlign::left     ? x
                     : style.horizontal == HorizontalAlign::centre ? x - width / 2
                                                                   : x - width;
    const int baseline = style.vertical == VerticalAlign::baseline ? y
                         : style.vertical == VerticalAlign::top    ? y + metrics.ascent()
                                                                   : y - metrics.descent();
    painter_.save();
    painter_.setFont(font);
    painter_.setPen(toQColor(style.colour));
    painter_.drawText(QPoint(left, baseline), string);
    painter_.restore();
}

}  // namespace epr::platform
