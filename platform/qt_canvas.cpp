#include "platform/qt_canvas.hpp"

#include <algorithm>
#include <cmath>

namespace epr::platform {

QColor toQColor(Colour colour) {
    return QColor(colour.r, colour.g, colour.b);
}

PainterCanvas::PainterCanvas(QPainter& painter, bool antialiased) : painter_(painter) {
    painter_.setRenderHint(QPainter::Antialiasing, antialiased);
    painter_.setRenderHint(QPainter::TextAntialiasing, antialiased);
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
    dashTravelled_ = 0.0;
}

void PainterCanvas::lineTo(int x, int y) {
    const QPoint to(x, y);
    QPen pen = painter_.pen();
    if (pen.style() != Qt::SolidLine) {
        // A trace is a line to every point: its dashes run on from segment to segment, as on a
        // path, instead of starting again at each (which draws a dashed trace solid). Qt counts
        // the pattern in pen widths.
        pen.setDashOffset(dashTravelled_ / std::max(1, pen.width()));
        painter_.setPen(pen);
        dashTravelled_ += std::hypot(to.x() - position_.x(), to.y() - position_.y());
    }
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
    // Offsets along and across the line of text, from the anchor.
    const int along = style.horizontal == HorizontalAlign::left     ? 0
                      : style.horizontal == HorizontalAlign::centre ? -width / 2
                                                                    : -width;
    const int across = style.vertical == VerticalAlign::baseline ? 0
                       : style.vertical == VerticalAlign::top    ? metrics.ascent()
                                                                 : -metrics.descent();
    painter_.save();
    painter_.setFont(font);
    painter_.setPen(toQColor(style.colour));
    if (style.direction == TextDirection::upward) {
        painter_.translate(x, y);
        painter_.rotate(-90.0);
        painter_.drawText(QPoint(along, across), string);
    } else {
        painter_.drawText(QPoint(x + along, y + across), string);
    }
    painter_.restore();
}

void PainterCanvas::drawPolyline(std::span<const PlotPoint> points) {
    if (points.empty()) {
        return;
    }
    QPolygon polygon(static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        polygon.setPoint(static_cast<int>(i), points[i].x, points[i].y);
    }
    painter_.drawPolyline(polygon);
    position_ = polygon.last();
}

}  // namespace epr::platform
