#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "converter/fallowmere_dialog.hpp"
#include "converter/fallowmere_parameters.hpp"
#include "converter/fallowmere_resources.hpp"
#include "platform/headless_host.hpp"
#include "shell/frame.hpp"
#include "shell/spectrum_file.hpp"
#include "tests/support/description_checks.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::converter {
namespace {

namespace fs = std::filesystem;
using platform::CanvasCall;
using platform::Colour;
using platform::RecordedTone;

const RecordedTone kErrorTone{40, 20};
const RecordedTone kCountTone{1000, 50};

// n values of a wiggle on a slope, one per line, behind `heading`.
std::string measuredText(int n, const std::string& heading = "", float shape = 1.0f) {
    std::string text = heading;
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(i);
        text += std::to_string(0.01f * x + std::sin(shape * x * 0.05f)) + "\n";
    }
    return text;
}

// Fallowmere on the headless host of a 1280 x 1024 screen under a 180-pixel dialog.
class FallowmereFixture : public ::testing::Test {
  protected:
    static constexpr int kDialogHeight = 180;

    explicit FallowmereFixture(platform::HeadlessOptions options = defaults())
        : host(fallowmereResources(), options) {
        host.start(dialog);
    }
    static platform::HeadlessOptions defaults() {
        platform::HeadlessOptions o;
        o.dialogHeight = kDialogHeight;
        return o;
    }
    ConverterState& record() { return dialog.parameters(); }

    std::string write(const std::string& name, const std::string& text) {
        const fs::path path = scratch.path() / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    void open(const std::optional<std::string>& path) {
        host.queueFileAnswer(path);
        host.click(kOpenMasterCommand);
    }
    void openAndConvert(const std::string& text) {
        open(write("master.txt", text));
        host.click(kConvertCommand);
    }
    std::vector<std::string> lineBoxes() const {
        std::vector<std::string> texts;
        for (const int id : kHeadLineEdits) {
            texts.push_back(host.text(id));
        }
        return texts;
    }
    // The colours of the traces a paint draws, in order (the tick axis first).
    std::vector<Colour> paintedColours() {
        std::vector<Colour> colours;
        for (const auto& call : host.paint()) {
            if (call.op == CanvasCall::Op::setPen) {
                colours.push_back(call.pen.colour);
            }
        }
        return colours;
    }
    std::vector<CanvasCall> inversions(const std::vector<CanvasCall>& calls) const {
        std::vector<CanvasCall> found;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                     [](const CanvasCall& c) { return c.op == CanvasCall::Op::invertRect; });
        return found;
    }
    CanvasCall markerAt(int x) const {
        return {CanvasCall::Op::invertRect, {}, x, kDialogHeight, kMarkerWidth,
                1024 - kDialogHeight};
    }

    epr::testing::ScratchFolder scratch;
    FallowmereDialog dialog;
    platform::HeadlessHost host;
};

TEST_F(FallowmereFixture, DescribedParametersStartAsTheBoxesShowThem) {
    const auto& table = fallowmereParameters();
    epr::testing::expectControlsCarryTheirParameterNames<ConverterState>(fallowmereResources(),
                                                                         table);
    // The limit boxes act only after a conversion; they are checked on their own below.
    epr::testing::expectEachParameterReachesOnlyItsMember<ConverterState, FallowmereDialog>(
        fallowmereResources(), table, [] { return std::make_unique<FallowmereDialog>(); },
        {"leftLimit", "rightLimit"});
    for (const auto& parameter : table) {
        EXPECT_EQ(parameter.get(record()), parameter.start) << parameter.name;
    }
    EXPECT_EQ(host.text(kSkipLinesEdit), "0");
    EXPECT_EQ(host.text(kFilterWidthEdit), "1");
    EXPECT_EQ(host.text(kLeftLimitEdit), "-511");
    EXPECT_EQ(host.text(kRightLimitEdit), "512");
    EXPECT_FALSE(host.isChecked(kTwoColumnBox));
    EXPECT_EQ(host.text(kPointsFoundEdit), "");
    // Enter presses "Open master file".
    host.pressKey("Enter");
    ASSERT_EQ(host.fileDialogs().size(), 1u);
    EXPECT_EQ(host.fileDialogs()[0].kind, platform::FileDialogKind::open);
}

TEST_F(FallowmereFixture, HeadLinesFillTheirBoxesAndACancelKeepsThem) {
    const std::string longLine = "   " + std::string(90, 'x');
    std::string text =
        "  Sample 7, 20 K \t\n\nfield amplitude\nrow four\nrow five\n" + longLine + "\n";
    text += measuredText(30);
    open(write("head.txt", text));
    std::vector<std::string> expected = {"Sample 7, 20 K ",  " ",
                                         "field amplitude ", "row four ",
                                         "row five ",        std::string(77, 'x') + " "};
    const std::vector<std::string> shown = lineBoxes();
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(shown[k], expected[k]) << "line " << k + 1;
    }
    // Rows 4 and 5 carry each other's ids.
    EXPECT_EQ(host.text(1014), "row four ");
    EXPECT_EQ(host.text(1013), "row five ");
    EXPECT_TRUE(host.tones().empty());

    open(std::nullopt);
    EXPECT_EQ(host.tones(), std::vector{kErrorTone});
    EXPECT_EQ(lineBoxes(), shown);
    // The cancel left the file open: it converts (30 values after six heading lines).
    host.stepUpDown(kSkipLinesUpDown, 6);
    host.click(kConvertCommand);
    EXPECT_EQ(host.text(kPointsFoundEdit), "30 ");
    EXPECT_EQ(host.tones().size(), 1u);
}

TEST_F(FallowmereFixture, ConversionRunsOnlyAfterAnOpenAndARefusalKeepsTheTrace) {
    // No open yet: the command does nothing at all.
    host.click(kConvertCommand);
    EXPECT_TRUE(host.tones().empty());
    EXPECT_EQ(host.text(kPointsFoundEdit), "");
    EXPECT_FALSE(record().conversionDone);

    openAndConvert(measuredText(1024));
    EXPECT_EQ(host.text(kPointsFoundEdit), "1024 ");
    EXPECT_TRUE(host.tones().empty());
    EXPECT_EQ(paintedColours(), (std::vector<Colour>{kAxisColour, kConvertedColour}));
    host.click(kSecondDerivativeCommand);
    host.click(kIntegralCommand);
    EXPECT_EQ(paintedColours(), (std::vector<Colour>{kAxisColour, kConvertedColour,
                                                     kSecondDerivativeColour, kIntegralColour}));
    const SpectrumTrace converted = record().convertedTrace;
    const int repaints = host.repaintRequests();
    host.click(kConvertCommand);
    EXPECT_EQ(host.repaintRequests(), repaints) << "a second press needs a new open";

    struct Case {
        const char* what;
        std::string text;
        std::vector<RecordedTone> tones;
        const char* count;
    };
    const Case cases[] = {
        {"a bad line after 20 values", measuredText(20) + "end\n", {kErrorTone}, "20 "},
        {"a heading taken as data", measuredText(40, "title\n"), {kErrorTone}, "0 "},
        {"19 values", measuredText(19), {kCountTone}, "19 "},
        {"10 000 values", measuredText(10000), {kCountTone}, "**** "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t tonesBefore = host.tones().size();
        openAndConvert(c.text);
        EXPECT_EQ(
            std::vector(host.tones().begin() + static_cast<long>(tonesBefore), host.tones().end()),
            c.tones);
        EXPECT_EQ(host.text(kPointsFoundEdit), c.count);
        EXPECT_EQ(record().convertedTrace.values, converted.values);
        // Nothing is drawn from a refused conversion.
        EXPECT_EQ(paintedColours(), std::vector<Colour>{kAxisColour});
    }

    // With no file open (the last open failed) the conversion gives one tone.
    open(write("missing-dir/none.txt", ""));
    const std::size_t tonesBefore = host.tones().size();
    host.click(kConvertCommand);
    EXPECT_EQ(host.tones().size(), tonesBefore + 1);
    EXPECT_EQ(host.tones().back(), kErrorTone);

    // A new conversion hides both derived traces until their buttons are pressed again.
    openAndConvert(measuredText(700, "", 2.0f));
    EXPECT_NE(record().convertedTrace.values, converted.values);
    EXPECT_EQ(paintedColours(), (std::vector<Colour>{kAxisColour, kConvertedColour}));
}

TEST_F(FallowmereFixture, ASpectrometerFileShowsItsDescriptorAndPointsAndIgnoresTheTextModes) {
    host.type(kSkipLinesEdit, "3");
    host.click(kTwoColumnBox);
    open(EPR_TEST_DATA_DIR "/measured/SAMPLE2.PAR");
    EXPECT_TRUE(host.tones().empty());
    // The parameter file's first lines, and its 2048 points before any conversion.
    EXPECT_EQ(lineBoxes().front(), "JSS  2 ");
    EXPECT_EQ(host.text(kPointsFoundEdit), "2048 ");
    host.click(kConvertCommand);
    EXPECT_TRUE(host.tones().empty());
    EXPECT_EQ(host.text(kPointsFoundEdit), "2048 ");
    EXPECT_FLOAT_EQ(record().convertedTrace.point(1), 0.0f);
    EXPECT_EQ(paintedColours(), (std::vector<Colour>{kAxisColour, kConvertedColour}));

    // A parameter file without its data: the tone, and no file open.
    open(write("alone.par", "DOS Format\nRES 1024\n"));
    EXPECT_EQ(host.tones().size(), 1u);
    host.click(kConvertCommand);
    EXPECT_EQ(record().rawCount, 0);
}

TEST_F(FallowmereFixture, ASpectrometerFilesAxisLabelsThePlotAndTheReadoutGivesItsG) {
    // strong1: 3375 ... 3425 G at 9586.67 MHz.
    open(EPR_TEST_DATA_DIR "/measured/strong1.dsc");
    host.click(kConvertCommand);
    std::vector<std::string> labels;
    for (const auto& call : host.paint()) {
        if (call.op == CanvasCall::Op::drawText) {
            labels.push_back(call.text);
        }
    }
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front(), "3375");
    EXPECT_EQ(labels.back(), "3425 G");
    host.moveMouseOverPlot(platform::PlotPoint{0, 500});
    EXPECT_EQ(host.statusText().rfind("B 3375.0 G = 337.50 mT  g 2.0295", 0), 0u)
        << host.statusText();

    // A text file has no axis: point numbers, and no g.
    openAndConvert(measuredText(1024));
    host.moveMouseOverPlot(platform::PlotPoint{0, 500});
    EXPECT_EQ(host.statusText().find(" g "), std::string::npos) << host.statusText();
}

TEST_F(FallowmereFixture, UpDownsStepTheirBoxesAndTheLimitsKeepTheirRules) {
    for (int k = 0; k < 3; ++k) {
        host.stepUpDown(kSkipLinesUpDown, 1);
    }
    EXPECT_EQ(host.text(kSkipLinesEdit), "3");
    EXPECT_EQ(record().skipLines, 3);
    host.enter(kSkipLinesEdit, "12");
    host.stepUpDown(kSkipLinesUpDown, 1);
    EXPECT_EQ(record().skipLines, 13);
    host.enter(kSkipLinesEdit, "-4");
    EXPECT_EQ(record().skipLines, 13) << "a negative count keeps the previous one";

    // Before the first conversion the limit boxes change nothing and move no marker; they say
    // so.
    host.stepUpDown(kLeftLimitUpDown, 100);
    host.enter(kRightLimitEdit, "0");
    EXPECT_EQ(record().leftLimit, 1);
    EXPECT_EQ(record().rightLimit, 1024);
    EXPECT_TRUE(host.directDrawing().empty());
    EXPECT_EQ(host.fieldMark(kLeftLimitEdit),
              "the limits act once a spectrum is converted: keeps -511");

    openAndConvert(measuredText(1024, std::string(13, '\n')));
    host.stepUpDown(kLeftLimitUpDown, -2000);
    EXPECT_EQ(host.text(kLeftLimitEdit), "-511");
    EXPECT_EQ(record().leftLimit, 1);
    host.stepUpDown(kRightLimitUpDown, 2000);
    EXPECT_EQ(record().rightLimit, 1024);
    struct Case {
        int box;
        const char* typed;
        int left;
        int right;
        const char* mark;
    };
    const Case cases[] = {
        {kLeftLimitEdit, "-112", 400, 1024, ""},
        // Not above the left one: one point right of it.
        {kRightLimitEdit, "-200", 400, 401,
         "adjusted to -111: the right limit lies right of the left one, up to 512"},
        {kRightLimitEdit, "88", 400, 600, ""},
        {kLeftLimitEdit, "3.5", 400, 600, "not a whole number: keeps -112"},
        {kLeftLimitEdit, "abc", 400, 600, "not a whole number: keeps -112"},
        {kLeftLimitEdit, "188", 700, 600, ""},  // no check against the right one
        {kLeftLimitEdit, "-9999", 1, 600,
         "adjusted to -511: the limit lies on the trace, -511 ... 512"},
        {kRightLimitEdit, "99999999999999999999", 1, 1024,
         "adjusted to 512: the right limit lies right of the left one, up to 512"},
    };
    for (const Case& c : cases) {
        host.enter(c.box, c.typed);
        EXPECT_EQ(record().leftLimit, c.left) << c.typed;
        EXPECT_EQ(record().rightLimit, c.right) << c.typed;
        EXPECT_EQ(host.fieldMark(c.box), c.mark) << c.typed;
    }
}

TEST_F(FallowmereFixture, MarkersInvertTheirOldAndNewColumnsAndGoAtARepaint) {
    openAndConvert(measuredText(1024));
    // The paint puts both markers at column 0, where the two inversions cancel.
    const auto painted = inversions(host.paint());
    EXPECT_EQ(painted, (std::vector{markerAt(0), markerAt(0)}));

    host.enter(kLeftLimitEdit, "-412");  // point 100
    host.enter(kRightLimitEdit, "388");  // point 900
    host.enter(kLeftLimitEdit, "-312");  // point 200
    EXPECT_EQ(host.directDrawing(), (std::vector{markerAt(0), markerAt(125), markerAt(0),
                                                 markerAt(1125), markerAt(125), markerAt(250)}));
    // A repaint removes them; the next move starts again from column 0, after the paint.
    host.click(kIntegralCommand);
    host.enter(kRightLimitEdit, "512");  // point 1024: the screen's edge
    const auto picture = inversions(host.mainWindowPicture());
    EXPECT_EQ(picture, (std::vector{markerAt(0), markerAt(0), markerAt(0), markerAt(1280)}));
}

class LowMainWindow : public FallowmereFixture {
  protected:
    static platform::HeadlessOptions low() {
        platform::HeadlessOptions o = defaults();
        o.mainClientHeight = kDialogHeight - 20;
        return o;
    }
    LowMainWindow() : FallowmereFixture(low()) {}
};

TEST_F(LowMainWindow, MarkersWithoutHeightAreNotDrawn) {
    openAndConvert(measuredText(1024));
    host.enter(kLeftLimitEdit, "0");
    EXPECT_EQ(record().leftLimit, 512);
    EXPECT_TRUE(inversions(host.mainWindowPicture()).empty());
}

TEST_F(FallowmereFixture, RefusedCommandsSoundTheToneAndKeepTheTraces) {
    openAndConvert(measuredText(1024));
    host.click(kSecondDerivativeCommand);
    host.click(kIntegralCommand);
    const ConverterState before = record();
    // Typing a width that does not fit is quiet; pressing the button with it is refused.
    std::size_t refusals = 0;
    for (const char* width : {"0", "-3", "513"}) {
        host.enter(kFilterWidthEdit, width);
        EXPECT_EQ(host.tones().size(), refusals) << width;
        host.click(kSecondDerivativeCommand);
        EXPECT_EQ(host.tones().size(), ++refusals) << width;
        EXPECT_EQ(host.tones().back(), kErrorTone) << width;
    }
    EXPECT_EQ(host.tones().size(), 3u);
    EXPECT_EQ(record().filterWidth, 513);
    EXPECT_EQ(record().secondDerivativeTrace.values, before.secondDerivativeTrace.values);
    EXPECT_EQ(record().secondDerivativeRange, before.secondDerivativeRange);

    // Both limits at point 1024.
    host.enter(kLeftLimitEdit, "512");
    host.enter(kRightLimitEdit, "512");
    ASSERT_EQ(record().leftLimit, record().rightLimit);
    host.click(kIntegralCommand);
    host.click(kStraightenCommand);
    EXPECT_EQ(host.tones().size(), 5u);
    EXPECT_EQ(host.tones().back(), kErrorTone);
    EXPECT_EQ(record().integralTrace.values, before.integralTrace.values);
    EXPECT_EQ(record().integralRange, before.integralRange);
    EXPECT_EQ(record().convertedTrace.values, before.convertedTrace.values);
}

TEST_F(FallowmereFixture, TheThreeStoresWriteTheirTracesAndNeverReplaceAFile) {
    openAndConvert(measuredText(1024));
    host.type(kFilterWidthEdit, "3");
    host.click(kSecondDerivativeCommand);
    host.type(kLeftLimitEdit, "-312");
    host.type(kRightLimitEdit, "288");
    host.click(kIntegralCommand);
    const struct {
        int command;
        const SpectrumTrace& trace;
        const char* name;
    } stores[] = {
        {kSaveConvertedCommand, record().convertedTrace, "c.txt"},
        {kSaveSecondDerivativeCommand, record().secondDerivativeTrace, "d.txt"},
        {kSaveIntegralCommand, record().integralTrace, "i.txt"},
    };
    for (const auto& store : stores) {
        const fs::path path = scratch.path() / store.name;
        host.queueFileAnswer(path.string());
        host.click(store.command);
        EXPECT_EQ(readWholeFile(path), spectrumFileText(store.trace.first(kConvertedPoints)))
            << store.name;
    }
    EXPECT_TRUE(host.tones().empty());
    EXPECT_GT(record().integralRange, 0.0f);

    // An existing name and a cancel: the tone, the file untouched.
    const std::string kept = write("kept.txt", "keep\n");
    host.queueFileAnswer(kept);
    host.click(kSaveIntegralCommand);
    host.click(kSaveConvertedCommand);
    EXPECT_EQ(host.tones(), (std::vector{kErrorTone, kErrorTone}));
    EXPECT_EQ(*readWholeFile(kept), "keep\n");
}

}  // namespace
}  // namespace epr::converter
