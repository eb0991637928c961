#pragma once

// What a painted plot drew, pen by pen: each pen change and the calls drawn with it. The legend's
// keys (a short line and the trace's name beside it) are left out unless asked for, so that a
// test of the traces sees the traces and the ticks only.

#include <span>
#include <vector>

#include "platform/headless_host.hpp"

namespace epr::testing {

struct PaintedPolyline {
    platform::Pen pen;
    std::vector<platform::CanvasCall> points;  // the move to point 1, then the lines
};

inline bool isLegendKey(const PaintedPolyline& line) {
    using Op = platform::CanvasCall::Op;
    return line.points.size() == 3 && line.points[0].op == Op::moveTo &&
           line.points[1].op == Op::lineTo && line.points[2].op == Op::drawText &&
           line.points[0].y == line.points[1].y;
}

inline std::vector<PaintedPolyline> paintedPolylines(std::span<const platform::CanvasCall> calls,
                                                     bool withLegend = false) {
    std::vector<PaintedPolyline> lines;
    for (const platform::CanvasCall& call : calls) {
        if (call.op == platform::CanvasCall::Op::setPen) {
            if (!withLegend && !lines.empty() && isLegendKey(lines.back())) {
                lines.pop_back();
            }
            lines.push_back({call.pen, {}});
        } else if (!lines.empty()) {
            lines.back().points.push_back(call);
        }
    }
    if (!withLegend && !lines.empty() && isLegendKey(lines.back())) {
        lines.pop_back();
    }
    return lines;
}

// The calls of a painted plot without the legend's keys.
inline std::vector<platform::CanvasCall> withoutLegend(
    std::span<const platform::CanvasCall> calls) {
    std::vector<platform::CanvasCall> kept;
    for (const PaintedPolyline& line : paintedPolylines(calls)) {
        platform::CanvasCall pen;
        pen.op = platform::CanvasCall::Op::setPen;
        pen.pen = line.pen;
        kept.push_back(pen);
        kept.insert(kept.end(), line.points.begin(), line.points.end());
    }
    return kept;
}

}  // namespace epr::testing
