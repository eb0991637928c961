#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/headless_host.hpp"
#include "shell/cursor_readout.hpp"
#include "shell/field_axis.hpp"

namespace epr {
namespace {

using platform::CanvasCall;
using Op = platform::CanvasCall::Op;

std::vector<std::string> texts(const std::vector<TickLabel>& labels) {
    std::vector<std::string> out;
    for (const auto& label : labels) {
        out.push_back(label.text);
    }
    return out;
}

TEST(FieldLabels, ASweepOf2400To4400GaussReadsEvery200GaussAtTheTicks) {
    const PlotFrame frame = makePlotFrame({1280, 1024}, 180);
    const auto labels = tickLabels(frame, sweepAxis({2400.0f, 4400.0f, 9500.0f, 1024}));
    ASSERT_EQ(labels.size(), 11u);
    for (int k = 0; k <= 10; ++k) {
        EXPECT_EQ(labels[k].x, 128 * k);
    }
    EXPECT_EQ(texts(labels),
              (std::vector<std::string>{"2400", "2600", "2800", "3000", "3200", "3400", "3600",
                                        "3800", "4000", "4200", "4400 G"}));
}

TEST(FieldLabels, FollowTheTracesOfAShortFileAndChooseTheirDecimals) {
    const PlotFrame frame = makePlotFrame({1280, 1024}, 180);
    struct Case {
        PlotAxis axis;
        std::string first, second, middle, last;
    };
    const Case cases[] = {
        // 512 points fill the left half: the sweep's end sits under the middle tick.
        {sweepAxis({2400.0f, 4400.0f, 9500.0f, 512}), "2400", "2800", "4400", "6400 G"},
        {sweepAxis({3400.0f, 3402.0f, 9500.0f, 1024}), "3400.0", "3400.2", "3401.0", "3402.0 G"},
        // The editor's axes span the screen whatever its point count.
        {sweepAxis({2400.0f, 4400.0f, 9500.0f, 512}, 1024), "2400", "2600", "3400", "4400 G"},
        {pointAxis(1024), "1", "103", "513", "1024"},
    };
    for (const Case& c : cases) {
        const auto labels = tickLabels(frame, c.axis);
        ASSERT_EQ(labels.size(), 11u);
        EXPECT_EQ(labels[0].text, c.first);
        EXPECT_EQ(labels[1].text, c.second);
        EXPECT_EQ(labels[5].text, c.middle);
        EXPECT_EQ(labels[10].text, c.last);
    }
}

TEST(FieldLabels, AnAxisWithoutDistinctFiniteEndsGetsNoLabels) {
    const PlotFrame frame = makePlotFrame({1280, 1024}, 180);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const PlotAxis& axis :
         {sweepAxis({3000.0f, 3000.0f, 9500.0f, 1024}), sweepAxis({nan, 3000.0f, 9500.0f, 1024}),
          sweepAxis({2000.0f, 3000.0f, 9500.0f, 1})}) {
        EXPECT_TRUE(tickLabels(frame, axis).empty());
    }
}

TEST(FieldLabels, DrawnUnderTheAxisInItsColourTheEndsInsideTheScreen) {
    const PlotFrame frame = makePlotFrame({1280, 1024}, 180);
    platform::RecordingCanvas canvas;
    drawFieldLabels(canvas, frame, sweepAxis({2400.0f, 4400.0f, 9500.0f, 1024}));
    ASSERT_EQ(canvas.calls.size(), 11u);
    using H = platform::HorizontalAlign;
    for (std::size_t k = 0; k < canvas.calls.size(); ++k) {
        const CanvasCall& call = canvas.calls[k];
        EXPECT_EQ(call.op, Op::drawText);
        EXPECT_EQ(call.x, 128 * static_cast<int>(k));
        EXPECT_GT(call.y, axisLine(frame));
        EXPECT_EQ(call.textStyle.colour, kAxisColour);
        EXPECT_EQ(call.textStyle.vertical, platform::VerticalAlign::top);
        EXPECT_EQ(call.textStyle.horizontal, k == 0 ? H::left : k == 10 ? H::right : H::centre);
    }
}

TEST(CursorReadout, FieldGAndTheTracesAtAKnownColumn) {
    // 1024 pixels wide: point i lies in column i - 1.
    const PlotFrame frame = makePlotFrame({1024, 768}, 150);
    const PlotAxis axis = sweepAxis({3000.0f, 4000.0f, 9500.0f, 1024});
    std::vector<float> simulated(1024, 0.0f);
    simulated[512] = 0.25f;  // point 513, column 512
    std::vector<float> measured(1024, -0.5f);
    const ReadoutTrace traces[] = {{"sim", simulated}, {"exp", measured}, {"none", {}}};
    // B = 3000 + 1000 * 512 / 1024; g = 0.714484 * 9500 / 3500.
    EXPECT_EQ(cursorReadout(frame, axis, 9500.0f, {512, 300}, traces),
              "B 3500.0 G = 350.00 mT  g 1.9393  sim 0.25  exp -0.5");
    EXPECT_EQ(pointAtColumn(frame, axis, 512), 513);
    // No frequency: no g. Right of the last point: no values.
    EXPECT_EQ(cursorReadout(frame, axis, 0.0f, {0, 300}, traces),
              "B 3000.0 G = 300.00 mT  sim 0  exp -0.5");
    // A file of 512 points ends in column 511; B = 3000 + 1000 * 700 / 512.
    EXPECT_EQ(cursorReadout(frame, sweepAxis({3000.0f, 4000.0f, 9500.0f, 512}), 9500.0f, {700, 0},
                            traces),
              "B 4367.2 G = 436.72 mT  g 1.5542");
    EXPECT_EQ(cursorReadout(frame, pointAxis(1024), 9500.0f, {512, 0}, traces),
              "point 513  sim 0.25  exp -0.5");
    EXPECT_EQ(cursorReadout(frame, sweepAxis({3000.0f, 3000.0f, 9500.0f, 1024}), 9500.0f, {512, 0},
                            traces),
              "");
}

}  // namespace
}  // namespace epr
