#pragma once

#include <QPainter>

#include "platform/canvas.hpp"

namespace epr::platform {

// The canvas on a QPainter of a raster device (the plot image): plain lines without
// antialiasing, true pixel inversion for invertRect, text in a sans-serif font.
class PainterCanvas final : public Canvas {
  public:
    // Plain pixels by default; smooth lines and text for a figure.
    explicit PainterCanvas(QPainter& painter, bool antialiased = false);

    void setPen(const Pen& pen) override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void invertRect(int x, int y, int width, int height) override;
    void drawText(int x, int y, std::string_view text, const TextStyle& style) override;
    void drawPolyline(std::span<const PlotPoint> points) override;

  private:
    QPainter& painter_;
    QPoint position_;
    double dashTravelled_ = 0.0;  // along the lines since the last move, for a dashed pen
};

QColor toQColor(Colour colour);

}  // namespace epr::platform
