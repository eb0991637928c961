/*
 * Pins down the plot's geometry and the drawing calls made from it. A frame is computed from the
 * screen size and the dialog height; traceX and traceY turn point numbers and values into pixels,
 * and the axis and trace drawings are compared call by call on a recording canvas. Points are
 * counted from 1, and y grows downwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/headless_host.hpp"
#include "shell/plot.hpp"

namespace epr {
namespace {

using platform::CanvasCall;
using Op = platform::CanvasCall::Op;

TEST(PlotFrame, GeometryOfAScreenOf1280By1024UnderA180PixelDialog) {
    const PlotFrame frame = makePlotFrame({1280, 1024}, 180);
    // The axis lies at 921 and the dialog ends at 180; their middle, 550.5, is cut to 550. The
    // scale is half the height below the dialog, (1024 - 180) / 2 = 422.
    EXPECT_EQ(frame.zeroLine, 550);
    EXPECT_EQ(frame.amplitudeScale, 422);
    EXPECT_FLOAT_EQ(frame.xPerPoint, 1.25f);
    EXPECT_EQ(axisLine(frame), 921);
    EXPECT_EQ(traceY(frame, 0.5f), 339);
    // 0.5 lies 211 pixels above the zero line but -0.5 only 210 below it, so a change in rounding
    // shows up here.
    EXPECT_EQ(traceY(frame, -0.5f), 760);
    EXPECT_EQ(traceX(frame, 1), 0);
    // The columns fit i * 1.25 - 1, rounded: 0.25 gives 0, 1.5 gives 2 and 1279 stays.
    EXPECT_EQ(traceX(frame, 2), 2);
    EXPECT_EQ(traceX(frame, 1024), 1279);
    // The zero line may be placed against another fraction of the screen height.
    EXPECT_EQ(makePlotFrame({1280, 1024}, 180, 0.8f).zeroLine, (819 + 180) / 2);
}

TEST(PlotFrame, OnAScreen1024WideEveryPointHasItsOwnColumn) {
    const PlotFrame frame = makePlotFrame({1024, 768}, 150);
    for (const int i : {2, 3, 500, 1024}) {
        EXPECT_EQ(traceX(frame, i), i - 1);
    }
}

TEST(DrawTickAxis, ElevenBlueTicksThreeOfThemLong) {
    platform::RecordingCanvas canvas;
    drawTickAxis(canvas, makePlotFrame({1280, 1024}, 180));
    ASSERT_FALSE(canvas.calls.empty());
    EXPECT_EQ(canvas.calls[0].op, Op::setPen);
    EXPECT_EQ(canvas.calls[0].pen, (platform::Pen{{0, 0, 255}, 2, platform::PenStyle::solid}));
    std::vector<std::pair<int, int>> ticks;  // x, top
    // Starts at 1 because each lineTo is checked against the call before it.
    for (std::size_t i = 1; i < canvas.calls.size(); ++i) {
        if (canvas.calls[i].op == Op::lineTo) {
            EXPECT_EQ(canvas.calls[i - 1].op, Op::moveTo);
            EXPECT_EQ(canvas.calls[i - 1].y, 921);
            ticks.emplace_back(canvas.calls[i].x, canvas.calls[i].y);
        }
    }
    ASSERT_EQ(ticks.size(), 11u);
    for (int k = 0; k <= 10; ++k) {
        EXPECT_EQ(ticks[k].first, 128 * k);
        EXPECT_EQ(ticks[k].second, (k == 0 || k == 5 || k == 10) ? 921 - 25 : 921 - 15);
    }
}

TEST(DrawTrace, PolylineThroughEveryPointWithTheScaling) {
    platform::RecordingCanvas canvas;
    const PlotFrame frame = makePlotFrame({1280, 1024}, 180);
    const std::vector<float> values = {0.5f, -0.5f, 0.0f};
    drawTrace(canvas, frame, values, platform::Colour{255, 0, 0});
    const std::vector<CanvasCall> expected = {
        {Op::setPen, {{255, 0, 0}, 2, platform::PenStyle::solid}},
        {Op::moveTo, {}, 0, 339},
        {Op::lineTo, {}, 2, 760},
        {Op::lineTo, {}, 3, 550},
    };
    EXPECT_EQ(canvas.calls, expected);

    canvas.calls.clear();
    drawTrace(canvas, frame, values, platform::Colour{0, 0, 0}, PlotScaling{2.0f, 0.25f});
    // The factor comes before the offset: 0.5 * 2 + 0.25 = 1.25.
    EXPECT_EQ(canvas.calls[1].y, traceY(frame, 1.25f));
}

TEST(DrawTrace, TraceWithANonFiniteValueIsNotDrawnAndHugeValuesStayBounded) {
    platform::RecordingCanvas canvas;
    const PlotFrame frame = makePlotFrame({1280, 1024}, 180);
    drawTrace(canvas, frame, std::vector<float>{0.0f, NAN, 0.0f}, platform::Colour{});
    drawTrace(canvas, frame, std::vector<float>{0.0f, INFINITY}, platform::Colour{});
    // Not even the pen is set, so the values must be checked before the first call.
    EXPECT_TRUE(canvas.calls.empty());
    // These values are finite, but multiplied by the scale they exceed the float range; the
    // results must still be ints on the correct side of zero.
    drawTrace(canvas, frame, std::vector<float>{3.0e38f, -3.0e38f}, platform::Colour{});
    ASSERT_EQ(canvas.calls.size(), 3u);
    EXPECT_LT(canvas.calls[1].y, -100000);
    EXPECT_GT(canvas.calls[2].y, 100000);
}

}  // namespace
}  // namespace epr
