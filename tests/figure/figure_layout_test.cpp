// The figure's layout on the headless host: the numbers of its axes, the g-scale for the
// frequency, the legend clear of the traces, the drawing calls, and "Export Figure..." in a
// window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/frame_rules.hpp"
#include "platform/headless_host.hpp"
#include "rhombic/pellion_dialog.hpp"
#include "rhombic/pellion_resources.hpp"
#include "shell/figure.hpp"
#include "shell/figure_export.hpp"
#include "shell/spectrum_file.hpp"
#include "tests/figure/figure_test_content.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr {
namespace {

using platform::CanvasCall;
using platform::FigureOptions;
using platform::FigureUnit;

std::vector<std::string> texts(const std::vector<FigureTick>& ticks) {
    std::vector<std::string> result;
    for (const auto& tick : ticks) {
        result.push_back(tick.text);
    }
    return result;
}

TEST(FigureTicks, NiceNumbersWithTheSmallestStepThatFits) {
    struct Case {
        double low, high;
        int maxTicks;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {2400, 4400, 12, {2400, 2600, 2800, 3000, 3200, 3400, 3600, 3800, 4000, 4200, 4400}},
        {240, 440, 6, {250, 300, 350, 400}},
        {3350, 3400, 6, {3350, 3360, 3370, 3380, 3390, 3400}},
        {-0.3, 0.3, 7, {-0.3, -0.2, -0.1, 0.0, 0.1, 0.2, 0.3}},
        {1, 1, 5, {}},
        {0, NAN, 5, {}},
    };
    for (const auto& c : cases) {
        const auto ticks = niceTicks(c.low, c.high, c.maxTicks);
        ASSERT_EQ(ticks.size(), c.expected.size()) << c.low << " ... " << c.high;
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            EXPECT_NEAR(ticks[i], c.expected[i], 1e-9) << c.low << " ... " << c.high;
        }
    }
}

TEST(FigureLayout, FieldNumbersInGaussAndMilliteslaSpanTheSweep) {
    const testing::FigureFixtureTraces traces;
    const FigureContent content = traces.content();
    FigureOptions options;
    const FigureLayout gauss = layoutFigure(content, options);
    EXPECT_EQ(texts(gauss.ticks),
              (std::vector<std::string>{"2400", "2600", "2800", "3000", "3200", "3400", "3600",
                                        "3800", "4000", "4200", "4400"}));
    EXPECT_EQ(gauss.ticks.front().x, gauss.plot.left);
    EXPECT_EQ(gauss.ticks.back().x, gauss.plot.right);
    EXPECT_EQ(gauss.xTitle, "Magnetic field (G)");
    EXPECT_FALSE(gauss.minorTicks.empty());

    options.unit = FigureUnit::millitesla;
    const FigureLayout millitesla = layoutFigure(content, options);
    EXPECT_EQ(texts(millitesla.ticks),
              (std::vector<std::string>{"240", "260", "280", "300", "320", "340", "360", "380",
                                        "400", "420", "440"}));
    EXPECT_EQ(millitesla.xTitle, "Magnetic field (mT)");
    for (std::size_t i = 0; i < gauss.ticks.size(); ++i) {
        EXPECT_EQ(millitesla.ticks[i].x, gauss.ticks[i].x);
    }

    // A narrow sweep gets decimals where the step needs them.
    FigureContent narrow = content;
    narrow.axis.first = 3390.0;
    narrow.axis.last = 3392.0;
    const FigureLayout fine = layoutFigure(narrow, options);
    ASSERT_GE(fine.ticks.size(), 3u);
    EXPECT_EQ(fine.ticks.front().text, "339.00");
}

TEST(FigureLayout, GScaleSitsAtTheResonanceFieldOfEachGValue) {
    const testing::FigureFixtureTraces traces;
    FigureContent content = traces.content();
    FigureOptions options;
    EXPECT_TRUE(layoutFigure(content, options).gTicks.empty());  // not asked for
    options.gScale = true;
    const FigureLayout layout = layoutFigure(content, options);
    ASSERT_GE(layout.gTicks.size(), 3u);
    const double perGauss = layout.plot.width() / 2000.0;
    for (const auto& tick : layout.gTicks) {
        const double field = 0.714484 * 9500.0 / tick.value;
        EXPECT_GE(field, 2400.0);
        EXPECT_LE(field, 4400.0);
        EXPECT_NEAR(tick.x, layout.plot.left + (field - 2400.0) * perGauss, 1.0) << tick.text;
        EXPECT_NEAR(std::stod(tick.text), tick.value, 1e-9);
    }
    // g falls as the field rises, left to right; 2.0 lies at 3393.8 G for 9500 MHz.
    EXPECT_GT(layout.gTicks.front().value, layout.gTicks.back().value);
    const auto two =
        std::find_if(layout.gTicks.begin(), layout.gTicks.end(),
                     [](const FigureTick& t) { return std::abs(t.value - 2.0) < 1e-9; });
    ASSERT_NE(two, layout.gTicks.end());
    // Neighbouring numbers keep apart.
    for (std::size_t i = 1; i < layout.gTicks.size(); ++i) {
        EXPECT_GT(layout.gTicks[i].x - layout.gTicks[i - 1].x, 3 * layout.tickTextSize);
    }

    // From zero field the numbers grow toward the left in growing steps, each at its field.
    FigureContent wide = content;
    wide.axis = {0.0, 5000.0, 1024, AxisUnit::gauss};
    const FigureLayout spread = layoutFigure(wide, options);
    ASSERT_GE(spread.gTicks.size(), 6u);
    for (std::size_t i = 0; i < spread.gTicks.size(); ++i) {
        const auto& tick = spread.gTicks[i];
        const double field = 0.714484 * 9500.0 / tick.value;
        EXPECT_NEAR(tick.x, spread.plot.left + field * spread.plot.width() / 5000.0, 1.0);
        EXPECT_NEAR(std::stod(tick.text), tick.value, 1e-9);
        if (i > 0) {
            EXPECT_LT(tick.value, spread.gTicks[i - 1].value);
            EXPECT_GT(tick.x - spread.gTicks[i - 1].x, 3 * spread.tickTextSize);
        }
    }
    EXPECT_EQ(std::count_if(spread.gTicks.begin(), spread.gTicks.end(),
                            [](const FigureTick& t) { return t.text == "2"; }),
              1);

    content.frequency = 0.0;  // no frequency, no g-scale
    EXPECT_TRUE(layoutFigure(content, options).gTicks.empty());
}

// The digits of a number's text from its first that is not 0.
std::size_t significantDigits(const std::string& text) {
    const std::string digits = text.substr(text.find_first_not_of("0."));
    return static_cast<std::size_t>(std::count_if(digits.begin(), digits.end(), ::isdigit));
}

// Narrow sweeps: the g numbers carry as many digits as the field numbers need, so that no two
// read the same, each reads as its value, and a scale that would repeat is left out.
TEST(FigureLayout, GScaleNumbersOnANarrowSweepAreDistinct) {
    const testing::FigureFixtureTraces traces;
    FigureOptions options;
    options.gScale = true;
    struct Case {
        double low, high;
        FigureUnit unit;
    };
    const Case cases[] = {
        {3390.0, 3390.001, FigureUnit::gauss}, {3390.0, 3390.001, FigureUnit::millitesla},
        {3390.0, 3390.01, FigureUnit::gauss},  {3390.0, 3390.0001, FigureUnit::gauss},
        {3390.0, 3390.1, FigureUnit::gauss},   {3390.0, 3390.00001, FigureUnit::gauss},
        {9000.0, 9000.001, FigureUnit::gauss},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.high - c.low) + " G");
        FigureContent content = traces.content();
        content.axis = {c.low, c.high, 1024, AxisUnit::gauss};
        options.unit = c.unit;
        const FigureLayout layout = layoutFigure(content, options);
        ASSERT_GE(layout.ticks.size(), 2u);
        for (std::size_t i = 1; i < layout.ticks.size(); ++i) {
            EXPECT_NE(layout.ticks[i].text, layout.ticks[i - 1].text);
        }
        const std::size_t fieldDecimals =
            layout.ticks[0].text.size() - layout.ticks[0].text.find('.') - 1;
        const std::size_t fieldDigits = significantDigits(layout.ticks.back().text);
        for (std::size_t i = 0; i < layout.gTicks.size(); ++i) {
            const FigureTick& tick = layout.gTicks[i];
            EXPECT_NEAR(std::stod(tick.text), tick.value, 1e-12) << tick.text;
            EXPECT_LE(significantDigits(tick.text), fieldDigits)
                << tick.text << " beside " << layout.ticks.back().text;
            if (i > 0) {
                EXPECT_NE(tick.text, layout.gTicks[i - 1].text);
            }
        }
        // Down to a ten-thousandth of a gauss there is a g scale.
        if (fieldDecimals <= 5) {
            EXPECT_GE(layout.gTicks.size(), 3u) << layout.ticks[1].text;
        }
    }
}

int pointsUnder(const std::vector<FigurePath>& paths, const FigureRect& rect) {
    int count = 0;
    for (const auto& path : paths) {
        count +=
            static_cast<int>(std::count_if(path.points.begin(), path.points.end(), [&](auto p) {
                return p.x >= rect.left && p.x <= rect.right && p.y >= rect.top &&
                       p.y <= rect.bottom;
            }));
    }
    return count;
}

TEST(FigureLayout, TheLegendLeavesEveryTracePointFree) {
    const testing::FigureFixtureTraces traces;
    const FigureContent content = traces.content();
    const FigureLayout layout = layoutFigure(content, FigureOptions{});
    EXPECT_GT(layout.legend.width(), 0);
    EXPECT_EQ(pointsUnder(figurePaths(content, layout), layout.legend), 0);

    // A trace high at both ends and low in the middle covers every corner but the bottom ones;
    // a trace filling the whole box makes room above itself.
    std::vector<float> bowl;
    std::vector<float> zigzag;
    for (int i = 0; i < 1024; ++i) {
        bowl.push_back(static_cast<float>(std::cos(i * 2.0 * M_PI / 1023.0)));
        zigzag.push_back(i % 2 == 0 ? 1.0f : -1.0f);
    }
    for (const auto* values : {&bowl, &zigzag}) {
        FigureContent covered = content;
        covered.traces = {{"simulated", FigureTraceKind::simulated, *values}};
        const FigureLayout l = layoutFigure(covered, FigureOptions{});
        EXPECT_EQ(pointsUnder(figurePaths(covered, l), l.legend), 0);
        EXPECT_GE(l.legend.top, l.plot.top);
        EXPECT_LE(l.legend.bottom, l.plot.bottom);
    }
}

TEST(FigureDrawing, OnePathPerTraceTheAxisTextsAndTheCaption) {
    const testing::FigureFixtureTraces traces;
    FigureContent content = traces.content();
    std::vector<float> broken = traces.simulated;
    broken[5] = NAN;
    content.traces.push_back({"broken", FigureTraceKind::derived, broken});  // left out
    content.traces.push_back({"empty", FigureTraceKind::derived, {}});       // left out
    platform::RecordingCanvas canvas;
    FigureOptions options;
    options.gScale = true;
    drawFigure(canvas, content, options);

    std::vector<std::size_t> polylines;
    std::vector<std::string> drawn;
    for (const auto& call : canvas.calls) {
        if (call.op == CanvasCall::Op::drawPolyline) {
            polylines.push_back(call.points.size());
        } else if (call.op == CanvasCall::Op::drawText) {
            drawn.push_back(call.text);
        }
    }
    // Measured, simulated, then the frame.
    EXPECT_EQ(polylines, (std::vector<std::size_t>{1024, 1024, 5}));
    for (const std::string expected :
         {"2400", "3400", "4400", "Magnetic field (G)", kDerivativeTitle, "g", "2.0", "simulated",
          "measured", "Pellion \u2014 gX 2.05, frequency 9500 MHz"}) {
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), expected), drawn.end()) << expected;
    }
    EXPECT_EQ(std::find(drawn.begin(), drawn.end(), "broken"), drawn.end());
    // The y title reads upward.
    const auto yTitle =
        std::find_if(canvas.calls.begin(), canvas.calls.end(),
                     [](const CanvasCall& c) { return c.text == kDerivativeTitle; });
    EXPECT_EQ(yTitle->textStyle.direction, platform::TextDirection::upward);
}

TEST(FigureDrawing, PointNumbersAndAFlatTraceStillGiveAFigure) {
    std::vector<float> flat(1024, 0.0f);
    FigureContent content;
    content.program = "Fallowmere";
    content.axis = pointAxis(1024);
    content.frequency = 9500.0;
    content.traces = {{"converted", FigureTraceKind::measured, flat}};
    FigureOptions options;
    options.gScale = true;
    const FigureLayout layout = layoutFigure(content, options);
    EXPECT_EQ(layout.xTitle, "Point");
    EXPECT_TRUE(layout.gTicks.empty());  // point numbers have no g
    EXPECT_EQ(layout.ticks.front().text, "100");
    EXPECT_LT(layout.valueLow, 0.0);
    EXPECT_GT(layout.valueHigh, 0.0);

    // A sweep typed as 0 ... 0 G has no field to draw: its points are numbered.
    content.axis = {0.0, 0.0, 1024, AxisUnit::gauss};
    const FigureLayout typed = layoutFigure(content, options);
    EXPECT_EQ(typed.xTitle, "Point");
    EXPECT_TRUE(typed.gTicks.empty());
    const auto paths = figurePaths(content, typed);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].points.front().x, typed.plot.left);
    EXPECT_EQ(paths[0].points.back().x, typed.plot.right);
}

class FigureExportWindow : public ::testing::Test {
  protected:
    FigureExportWindow() : host(rhombic::pellionResources()) { host.start(dialog); }
    rhombic::PellionDialog dialog;
    platform::HeadlessHost host;
    testing::ScratchFolder scratch;
};

TEST_F(FigureExportWindow, ThePanelsOptionsGoIntoTheFigureAndNoFileIsReplaced) {
    host.click(kComputeCommand);
    host.menuCommand(kExportFigureCommand);
    host.menuCommand(kExportFigureCommand);  // once open, the panel stays the one panel
    ASSERT_EQ(host.panels().size(), 1u);
    platform::HeadlessPanel& panel = *host.panels().back();
    EXPECT_TRUE(panel.isChecked(kFigureGaussRadio));
    EXPECT_TRUE(panel.isChecked(kFigureGScaleBox));
    EXPECT_EQ(panel.text(kFigureWidthEdit), "160");
    EXPECT_EQ(panel.text(kFigureHeightEdit), "100");
    EXPECT_EQ(panel.text(kFigureDpiEdit), "300");

    // Values a figure cannot have sound the tone before any chooser opens.
    for (const auto& [id, text] : {std::pair{kFigureWidthEdit, "5"},
                                   {kFigureDpiEdit, "300.5"},
                                   {kFigureHeightEdit, "tall"}}) {
        const std::string before = panel.text(id);
        panel.type(id, text);
        panel.click(kFigureSaveButton);
        panel.type(id, before);
    }
    EXPECT_EQ(host.tones().size(), 3u);
    EXPECT_TRUE(host.fileDialogs().empty());

    panel.click(kFigureMilliteslaRadio);
    panel.type(kFigureWidthEdit, "120");
    const std::string name = (scratch.path() / "figure").string();
    host.queueFileAnswer(name);  // no extension: SVG
    panel.click(kFigureSaveButton);
    ASSERT_EQ(host.figures().size(), 1u);
    const auto& options = host.figures().back().options;
    EXPECT_EQ(options.format, platform::FigureFormat::svg);
    EXPECT_EQ(options.unit, FigureUnit::millitesla);
    EXPECT_TRUE(options.gScale);
    EXPECT_EQ(options.widthMm, 120.0);
    EXPECT_EQ(options.heightMm, 100.0);
    EXPECT_EQ(readWholeFile(name + ".svg"), std::string(platform::kHeadlessFigureText));
    EXPECT_EQ(host.fileDialogs().back().settings.filters.size(), 3u);
    EXPECT_FALSE(panel.isOpen());
    EXPECT_EQ(host.tones().size(), 3u);

    // Opened again it offers the options chosen last. The same name: the chooser says it exists
    // and, cancelled then, nothing is drawn and the panel stays open.
    host.menuCommand(kExportFigureCommand);
    platform::HeadlessPanel& again = *host.panels().back();
    EXPECT_TRUE(again.isChecked(kFigureMilliteslaRadio));
    EXPECT_EQ(again.text(kFigureWidthEdit), "120");
    host.queueFileAnswer(name + ".svg");
    again.click(kFigureSaveButton);
    EXPECT_EQ(host.fileDialogs().back().messages.size(), 1u);
    EXPECT_EQ(host.figures().size(), 1u);
    EXPECT_TRUE(again.isOpen());

    // A name of another format sounds the tone.
    host.queueFileAnswer((scratch.path() / "figure.txt").string());
    again.click(kFigureSaveButton);
    EXPECT_EQ(host.tones().size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "figure.txt"));
    again.click(kFigureCancelButton);
    EXPECT_FALSE(again.isOpen());
}

// Pellion places its lines one field step low: the figure's axis is its simulation's fields, one
// step above the sweep's, and a measured trace on the sweep begins with its second point there.
TEST_F(FigureExportWindow, TheFigureHoldsWhatThePlotShowsAtItsFields) {
    host.click(kComputeCommand);
    FigureContent content = dialog.figureContent();
    ASSERT_EQ(content.traces.size(), 1u);  // nothing measured loaded
    EXPECT_EQ(content.traces[0].values.size(), 1024u);
    const double step = 2000.0 / 1023.0;
    EXPECT_NEAR(content.axis.first, 2400.0 + step, 1e-9);
    EXPECT_NEAR(content.axis.last, 4400.0 + step, 1e-9);
    EXPECT_EQ(content.frequency, 9500.0);
    EXPECT_EQ(content.caption,
              "gX 1.9, gY 1.94, gZ 2.05, widthX 15 G, widthY 15 G, widthZ 15 G, frequency 9500 "
              "MHz");

    auto& measured = dialog.parameters().experimentalTrace;
    for (std::size_t i = 0; i < measured.values.size(); ++i) {
        measured.values[i] = static_cast<float>(i);
    }
    measured.amplitude = 1.0f;
    content = dialog.figureContent();
    ASSERT_EQ(content.traces.size(), 2u);
    EXPECT_EQ(content.traces[1].kind, FigureTraceKind::measured);
    ASSERT_EQ(content.traces[1].values.size(), 1023u);
    EXPECT_EQ(content.traces[1].values[0], 1.0f);
}

}  // namespace
}  // namespace epr
