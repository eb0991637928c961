/*
 * Drives the dialog on a headless host as a person would, by typing, clicking, stepping up-downs
 * and answering file choosers, and then compares the parameter record, the box texts, the tones,
 * the repaint requests and the drawing calls. The fixture gives each test its own host and dialog,
 * so counts start at zero and tests do not depend on each other. Within a test the order of
 * actions matters: the first press of Get A, even a cancelled one, puts the limits and the cursor
 * into effect, and B can be read only after a usable A. Later steps therefore often compare with a
 * count taken just before them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/hobbelin_parameters.hpp"
#include "hobbelin_fixture.hpp"
#include "shell/frame.hpp"
#include "shell/spectrum_file.hpp"
#include "shell/trimmed_text.hpp"
#include "tests/support/description_checks.hpp"

namespace epr::editor {
namespace {

using platform::CanvasCall;
using platform::Pen;

// Expected pen lists start with this pen. A list that holds nothing else means that no spectrum,
// difference or integral was drawn.
const Pen kAxisPen{kAxisColour, 2, platform::PenStyle::solid};

// Looks at the whole array, not just the points in use, and fails on NaN as well as on either
// infinity.
bool allFinite(const SpectrumTrace& trace) {
    return std::all_of(trace.values.begin(), trace.values.end(),
                       [](float v) { return std::isfinite(v); });
}

TEST(HobbelinTexts, FixedAndExponentFormsAreTrimmedWithNoBlankAppended) {
    const std::pair<std::string, std::string> cases[] = {
        {trimmedFixedText(0.0, 8, 2), "0.00"},
        {trimmedFixedText(9401.556, 8, 2), "9401.56"},
        {trimmedFixedText(-1.0, 8, 3), "-1.000"},
        {trimmedFixedText(1.93268, 8, 4), "1.9327"},
        {trimmedFixedText(123456.0, 8, 2), "********"},
        {trimmedFixedText(std::nan(""), 8, 4), "********"},
        {trimmedExponentText(0.0), "0.00E+00"},
        {trimmedExponentText(123456.0), "1.23E+05"},
        {trimmedExponentText(-0.000123), "-1.23E-04"},
        {trimmedExponentText(1.0e120), "*********"},
        {trimmedExponentText(HUGE_VAL), "*********"},
    };
    for (const auto& [shown, expected] : cases) {
        EXPECT_EQ(shown, expected);
    }
}

// The cursor and limit boxes count from the middle of the trace, so the point number is the box
// value plus 512: -511 is point 1, 0 is point 512 and 512 is point 1024. The record is checked
// beside the texts to hold both sides of that shift.
TEST_F(HobbelinFixture, StartsWithItsTextsTrimmedAndItsLimitsAtTheEnds) {
    const std::pair<int, const char*> expected[] = {
        {kMasterFrequencyBox, "0.00"},
        {kMasterFieldMinBox, "0.00"},
        {kMasterFieldMaxBox, "0.00"},
        {kSlaveFrequencyBox, "0.00"},
        {kSlaveFieldMinBox, "0.00"},
        {kSlaveFieldMaxBox, "0.00"},
        {kBAmplitudeBox, "-1.000"},
        {kDoubleIntegralBox, "0.00E+00"},
        {kCursorBox, "0"},
        {kLeftBox, "-511"},
        {kRightBox, "512"},
        {kGValueBox, ""},
    };
    for (const auto& [id, text] : expected) {
        EXPECT_EQ(host.text(id), text) << "control " << id;
    }
    EXPECT_EQ(hobbelinResources().dialog.resourceId, 9);
    EXPECT_EQ(record().bAmplitude, -1.0f);
    EXPECT_EQ(record().gCursor, 512);
    EXPECT_EQ(record().leftLimit, 1);
    EXPECT_EQ(record().rightLimit, 1024);
    EXPECT_FALSE(record().masterRequested);
    EXPECT_EQ(host.repaintRequests(), 0);
    // Only the tick axis is painted while no spectrum is loaded.
    EXPECT_EQ(paintedPens(), std::vector<Pen>{kAxisPen});

    testing::expectControlsCarryTheirParameterNames<EditorState>(hobbelinResources(),
                                                                 hobbelinParameters());
    // The limits take effect only after "Get A spectrum"; their own test gives them.
    testing::expectEachParameterReachesOnlyItsMember<EditorState, HobbelinDialog>(
        hobbelinResources(), hobbelinParameters(),
        [] { return std::make_unique<HobbelinDialog>(); }, {"leftLimit", "rightLimit"});
}

// No answer is queued, so the chooser is dismissed as soon as it opens. Its settings are recorded
// all the same and can be examined afterwards.
TEST_F(HobbelinFixture, EnterOpensTheGetAChooserWithItsFilter) {
    host.pressKey("Enter");
    ASSERT_EQ(host.fileDialogs().size(), 1u);
    const auto& shown = host.fileDialogs().front();
    EXPECT_EQ(shown.kind, platform::FileDialogKind::open);
    EXPECT_EQ(shown.settings.filterDescription, "bio EPR data files(*.*)");
    EXPECT_EQ(shown.settings.filterPattern, "*.*");
    // Cancelled: the tone and a repaint, and from now on the limits take effect.
    EXPECT_EQ(host.tones(), std::vector{kErrorTone});
    EXPECT_EQ(host.repaintRequests(), 1);
    EXPECT_TRUE(record().masterRequested);
}

TEST_F(HobbelinFixture, BothSpectraEndOnTheScaleOfTheLargerRange) {
    // Get B before A: the tone, and no dialog is shown.
    host.click(kGetSlaveButton);
    EXPECT_EQ(host.tones(), std::vector{kErrorTone});
    EXPECT_TRUE(host.fileDialogs().empty());
    EXPECT_EQ(host.repaintRequests(), 0);

    // The spans are each file's range divided by the larger of the two ranges. A has range 2: with
    // B at 1 they are 2/2 = 1 and 1/2 = 0.5, with B at 4 they are 2/4 = 0.5 and 4/4 = 1.
    struct Case {
        float slaveRange;
        float commonScale;
        float slaveScale;
        float masterSpan;
        float slaveSpan;
    };
    for (const Case& c : {Case{1.0f, 2.0f, 1.0f, 1.0f, 0.5f}, Case{4.0f, 4.0f, 8.0f, 0.5f, 1.0f}}) {
        // Both rounds use the same dialog, so the second also shows that reading new files
        // replaces the scales of the first.
        loadBoth(c.slaveRange);
        const auto span = [](const SpectrumTrace& t) {
            const auto [low, high] = std::minmax_element(t.values.begin(), t.values.end());
            return *high - *low;
        };
        EXPECT_FLOAT_EQ(record().commonScale, c.commonScale) << c.slaveRange;
        EXPECT_FLOAT_EQ(record().slaveScale, c.slaveScale) << c.slaveRange;
        EXPECT_FLOAT_EQ(span(record().masterTrace), c.masterSpan) << c.slaveRange;
        EXPECT_FLOAT_EQ(span(record().slaveTrace), c.slaveSpan) << c.slaveRange;
    }

    // A cancelled Get B: the tone, a repaint, and the difference and the integral are gone.
    host.click(kSubtractButton);
    host.click(kIntegrateButton);
    // The order of the pens is the order of drawing: B comes before A, so A lies on top where they
    // cross, and the difference and the integral follow. This also proves that both exist before
    // the cancelled read is expected to remove them.
    ASSERT_EQ(paintedPens(),
              (std::vector<Pen>{kAxisPen, kSlavePen, kMasterPen, kDifferencePen, kIntegralPen}));
    // Get B was already refused once above, so the tone is counted from here.
    const std::size_t tones = host.tones().size();
    const int repaints = host.repaintRequests();
    choose(kGetSlaveButton, std::nullopt);
    EXPECT_EQ(host.tones().size(), tones + 1);
    EXPECT_EQ(host.repaintRequests(), repaints + 1);
    EXPECT_EQ(paintedPens(), (std::vector<Pen>{kAxisPen, kSlavePen, kMasterPen}));
}

TEST_F(HobbelinFixture, AFileThatCannotBeReadStillRepaintsTheClearedDifference) {
    loadBoth(1.0f);
    host.click(kSubtractButton);
    // One path does not exist, the other file holds a line of words. Either failure has to behave
    // alike on both buttons, which makes four rounds.
    for (const auto& file : {path("missing.txt"), write("bad.txt", {1.0f, 2.0f}, "text\n")}) {
        for (const int button : {kGetMasterButton, kGetSlaveButton}) {
            // The failed read of the round before has cleared the difference, so it is made anew.
            // The check below makes sure that there is something to clear; otherwise the pen list
            // would pass without proving anything.
            host.click(kSubtractButton);
            ASSERT_GT(record().differenceRange, 0.0f);
            const int repaints = host.repaintRequests();
            choose(button, file);
            EXPECT_EQ(host.repaintRequests(), repaints + 1) << file << " " << button;
            // A and B themselves survive the failed read, and only the difference pen is missing.
            EXPECT_EQ(paintedPens(), (std::vector<Pen>{kAxisPen, kSlavePen, kMasterPen}));
        }
    }
    // So the store's refusal matches what the screen shows.
    const std::size_t tones = host.tones().size();
    host.click(kStoreDifferenceButton);
    EXPECT_EQ(host.tones().size(), tones + 1);
    // The last chooser is still the open one from the loop, so the store was refused before a save
    // chooser could appear.
    EXPECT_EQ(host.fileDialogs().back().kind, platform::FileDialogKind::open);
}

// A constant trace has range 0, and scaling by it would divide by zero. Both scales become 0
// instead, and the values must stay finite. B is loaded beforehand so that the test can see it
// being dropped.
TEST_F(HobbelinFixture, AFlatMasterKeepsBothTracesFiniteAndMarksBNotLoaded) {
    loadBoth(1.0f);
    choose(kGetMasterButton, write("flat.txt", std::vector<float>(1024, 3.0f)));
    EXPECT_EQ(record().commonScale, 0.0f);
    EXPECT_EQ(record().slaveScale, 0.0f);
    EXPECT_TRUE(allFinite(record().masterTrace));
    EXPECT_TRUE(allFinite(record().slaveTrace));
    EXPECT_EQ(paintedPens(), std::vector<Pen>{kAxisPen});
    const std::size_t tones = host.tones().size();
    host.click(kGetSlaveButton);
    host.click(kSubtractButton);
    host.click(kExchangeButton);
    // One tone for each of the three clicks: Get B, Subtract and Exchange.
    EXPECT_EQ(host.tones().size(), tones + 3);
}

// An exchange passes the sweeps through the box texts, which keep two decimals. Typed text is left
// alone until then, so 9401.556 is still shown after the refusal, becomes 9401.56 with the first
// exchange and keeps that value on the way back.
TEST_F(HobbelinFixture, ExchangingTwiceRestoresTracesScalesAndBoxes) {
    const std::pair<int, const char*> typed[] = {
        {kMasterFrequencyBox, "9401.556"}, {kMasterFieldMinBox, "3000"},
        {kMasterFieldMaxBox, "4000"},      {kSlaveFrequencyBox, "9600"},
        {kSlaveFieldMinBox, "3100"},       {kSlaveFieldMaxBox, "4100"},
    };
    for (const auto& [id, text] : typed) {
        host.type(id, text);
    }
    // Refused without B: the tone, and the boxes stay as typed.
    host.click(kExchangeButton);
    EXPECT_EQ(host.tones(), std::vector{kErrorTone});
    EXPECT_EQ(host.text(kMasterFrequencyBox), "9401.556");

    loadBoth(1.0f);
    // A full copy, taken before the first exchange, since record() returns a reference to the live
    // state.
    const EditorState before = record();
    host.click(kExchangeButton);
    EXPECT_EQ(host.text(kMasterFrequencyBox), "9600.00");
    EXPECT_EQ(host.text(kSlaveFrequencyBox), "9401.56");
    EXPECT_EQ(host.text(kSlaveFieldMaxBox), "4000.00");
    // The two scales change places: A of range 2 and B of range 1 gave 2 and 1, and now they read
    // 1 and 2.
    EXPECT_FLOAT_EQ(record().commonScale, 1.0f);
    EXPECT_FLOAT_EQ(record().slaveScale, 2.0f);
    host.click(kExchangeButton);
    EXPECT_EQ(host.text(kMasterFrequencyBox), "9401.56");
    EXPECT_EQ(host.text(kSlaveFrequencyBox), "9600.00");
    EXPECT_EQ(record().masterSweep.frequency, 9401.56f) << "the box as shown";
    EXPECT_EQ(record().commonScale, before.commonScale);
    EXPECT_EQ(record().slaveScale, before.slaveScale);
    for (int i = 1; i <= 1024; ++i) {
        // Points are numbered from 1. The traces are compared with a small float tolerance, while
        // the scales above must come back exactly.
        ASSERT_FLOAT_EQ(record().masterTrace.point(i), before.masterTrace.point(i)) << i;
        ASSERT_FLOAT_EQ(record().slaveTrace.point(i), before.slaveTrace.point(i)) << i;
    }
}

TEST_F(HobbelinFixture, AdjustWritesTheMasterSweepIntoTheSlaveBoxesOrIsRefused) {
    loadBoth(1.0f);
    // Equal frequencies leave the field ranges alone to decide about the overlap: 3000 to 4000
    // against 8000.5 to 9000 have no field in common.
    const std::pair<int, const char*> typed[] = {
        {kMasterFrequencyBox, "9500"}, {kMasterFieldMinBox, "3000"},  {kMasterFieldMaxBox, "4000"},
        {kSlaveFrequencyBox, "9500"},  {kSlaveFieldMinBox, "8000.5"}, {kSlaveFieldMaxBox, "9000"},
    };
    for (const auto& [id, text] : typed) {
        host.type(id, text);
    }
    // B's axis lies wholly above A's: refused, and nothing is rewritten.
    const int repaints = host.repaintRequests();
    host.click(kAdjustButton);
    EXPECT_EQ(host.tones(), std::vector{kErrorTone});
    EXPECT_EQ(dialog.lastRefusal(), EditorRefusal::noOverlap);
    EXPECT_EQ(host.text(kSlaveFieldMinBox), "8000.5");
    EXPECT_EQ(host.repaintRequests(), repaints);

    host.type(kSlaveFieldMinBox, "3000");
    host.type(kSlaveFieldMaxBox, "4000.004");
    host.click(kAdjustButton);
    EXPECT_EQ(host.tones().size(), 1u);
    EXPECT_EQ(host.repaintRequests(), repaints + 1);
    EXPECT_EQ(host.text(kSlaveFrequencyBox), "9500.00");
    EXPECT_EQ(host.text(kSlaveFieldMinBox), "3000.00");
    EXPECT_EQ(host.text(kSlaveFieldMaxBox), "4000.00");
    // The text cannot tell the two apart, as 4000.004 is also shown as 4000.00. The record proves
    // that the typed value gave way to A's 4000.
    EXPECT_EQ(record().slaveSweep.fieldMax, 4000.0f);
}

TEST_F(HobbelinFixture, SubtractAndStoreNeverReplaceAFile) {
    // Identical A and B: a difference of range 0, which the store refuses without a dialog.
    const std::string a = write("a.txt", lineOfRange(2.0f));
    choose(kGetMasterButton, a);
    choose(kGetSlaveButton, a);
    host.click(kSubtractButton);
    EXPECT_EQ(record().differenceRange, 0.0f);
    const std::size_t dialogs = host.fileDialogs().size();
    host.click(kStoreDifferenceButton);
    EXPECT_EQ(host.tones(), std::vector{kErrorTone});
    EXPECT_EQ(host.fileDialogs().size(), dialogs);

    choose(kGetSlaveButton, write("b.txt", lineOfRange(1.0f, 600)));
    host.type(kBAmplitudeBox, "-0.5");
    host.click(kSubtractButton);
    ASSERT_GT(record().differenceRange, 0.0f);
    for (int i = 1; i <= 1024; ++i) {
        // The amplitude is a signed factor on B that is added to A, so -0.5 takes half of B away.
        ASSERT_FLOAT_EQ(record().differenceTrace.point(i),
                        record().masterTrace.point(i) - 0.5f * record().slaveTrace.point(i));
    }
    const std::string existing = write("existing.txt", {7.0f});
    const int repaints = host.repaintRequests();
    // The chosen file already exists. The store answers with the second tone of this test and
    // leaves the content 7 as it was; the fresh name that follows is written without a tone.
    choose(kStoreDifferenceButton, existing);
    EXPECT_EQ(host.tones().size(), 2u);
    EXPECT_EQ(*readWholeFile(existing), "7\n");
    choose(kStoreDifferenceButton, path("d.txt"));
    EXPECT_EQ(host.tones().size(), 2u);
    EXPECT_EQ(host.fileDialogs().back().kind, platform::FileDialogKind::save);
    EXPECT_EQ(readWholeFile(path("d.txt")), spectrumFileText(record().differenceTrace.first(1024)));
    // The count was taken before both stores, so neither the refused nor the successful one asks
    // for a repaint.
    EXPECT_EQ(host.repaintRequests(), repaints);
}

TEST_F(HobbelinFixture, IntegratesAndReadsOutGAtTheCursor) {
    host.click(kIntegrateButton);
    EXPECT_EQ(host.tones(), std::vector{kErrorTone});
    EXPECT_EQ(host.text(kDoubleIntegralBox), "0.00E+00");

    // The cursor box takes effect from the first "Get A spectrum" on.
    host.type(kMasterFrequencyBox, "9500");
    host.type(kMasterFieldMinBox, "3000");
    host.type(kMasterFieldMaxBox, "4024");
    host.stepUpDown(kCursorUpDown, 1);
    EXPECT_EQ(host.text(kGValueBox), "");
    choose(kGetMasterButton, write("a.txt", lineOfRange(2.0f)));
    // Down and up again returns to the same point and triggers the readout. At point 513 the field
    // is 3000 + 512 = 3512 gauss, and 9500 MHz there gives g = 714.48 * 9.5 / 3512 = 1.9327.
    host.stepUpDown(kCursorUpDown, -1);
    host.stepUpDown(kCursorUpDown, 1);
    EXPECT_EQ(record().gCursor, 513);
    EXPECT_EQ(host.text(kGValueBox), "1.9327");

    // No value, no tone: the box keeps its text.
    const std::size_t tones = host.tones().size();
    // Each round restores a good sweep and then spoils one box: no frequency, a sweep of zero
    // width, or a start so low that the field at point 513 is about -5000 + 4512 = -488.
    for (const auto& [box, text] :
         {std::pair{kMasterFrequencyBox, "0"}, std::pair{kMasterFieldMaxBox, "3000"},
          std::pair{kMasterFieldMinBox, "-5000"}}) {
        host.type(kMasterFrequencyBox, "9500");
        host.type(kMasterFieldMinBox, "3000");
        host.type(kMasterFieldMaxBox, "4024");
        host.type(box, text);
        host.stepUpDown(kCursorUpDown, -1);
        host.stepUpDown(kCursorUpDown, 1);
        EXPECT_EQ(host.text(kGValueBox), "1.9327") << box << " " << text;
    }
    EXPECT_EQ(host.tones().size(), tones);

    // Without a difference the master spectrum is integrated; a positive peak between limits.
    host.stepUpDown(kLeftUpDown, 300);
    host.stepUpDown(kRightUpDown, -300);
    host.click(kIntegrateButton);
    EXPECT_EQ(record().leftLimit, 301);
    EXPECT_EQ(record().rightLimit, 724);
    EXPECT_GT(record().doubleIntegral, 0.0);
    EXPECT_EQ(host.text(kDoubleIntegralBox), trimmedExponentText(record().doubleIntegral));
    EXPECT_EQ(paintedPens(), (std::vector<Pen>{kAxisPen, kMasterPen, kIntegralPen}));
}

// A marker is a column one pixel wide that is inverted, so inverting it a second time takes it
// away. The paint inverts column 0 once for each of the three markers, and an odd number leaves it
// inverted.
TEST_F(HobbelinFixture, MarkersInvertTheirColumnsAndThePaintLeavesColumnZeroInverted) {
    const CanvasCall columnZero{CanvasCall::Op::invertRect, {}, 0, kDialogHeight, 1, kMarkerHeight};
    const auto column = [&](int x) {
        return CanvasCall{CanvasCall::Op::invertRect, {}, x, kDialogHeight, 1, kMarkerHeight};
    };
    const auto painted = host.paint();
    // Guards the begin() + 3 below against a shorter list.
    ASSERT_GE(painted.size(), 3u);
    EXPECT_EQ(std::vector(painted.begin(), painted.begin() + 3),
              (std::vector{columnZero, columnZero, columnZero}));

    // Before the first "Get A spectrum" the up-downs move, but nothing else happens.
    host.stepUpDown(kLeftUpDown, 10);
    EXPECT_TRUE(host.directDrawing().empty());
    EXPECT_EQ(record().leftLimit, 1);

    // A cancelled Get A is enough to put the limits into effect. The box already stands at -501
    // from the ten steps above.
    choose(kGetMasterButton, std::nullopt);
    host.stepUpDown(kLeftUpDown, 1);  // box -500, point 12, x = 12 * 1280 / 1024 = 15
    host.stepUpDown(kLeftUpDown, 1);  // point 13, x = 16
    // Each move inverts the old column and then the new one: 0 and 15, then 15 and 16. A missing
    // first call would leave a stale line on the screen.
    EXPECT_EQ(host.directDrawing(), (std::vector{columnZero, column(15), column(15), column(16)}));
    EXPECT_EQ(dialog.markerColumn(Marker::left), 16);
    // Taking and losing the focus moves nothing.
    host.focus(kLeftBox);
    host.focus(kRightBox);
    EXPECT_EQ(host.directDrawing().size(), 4u);

    // LEFT at its top: RIGHT cannot be raised past the last point.
    host.stepUpDown(kLeftUpDown, 2000);
    host.stepUpDown(kRightUpDown, -1);
    EXPECT_EQ(record().leftLimit, 1024);
    EXPECT_EQ(record().rightLimit, 1024);
    // The box shows 511, which would be point 1023, but the record stays at the left limit of
    // 1024, and the marker is drawn from the record: 1024 * 1280 / 1024 = 1280.
    EXPECT_EQ(host.text(kRightBox), "511");
    EXPECT_EQ(host.directDrawing().back(), column(1280));

    // A repaint puts every marker back to column 0, where the first move finds it.
    host.click(kGetMasterButton);
    host.stepUpDown(kCursorUpDown, 1);
    EXPECT_EQ(dialog.markerColumn(Marker::left), 0);
    const auto& last = host.directDrawing();
    EXPECT_EQ(std::vector(last.end() - 2, last.end()), (std::vector{columnZero, column(641)}));
}

TEST_F(HobbelinFixture, MeasuredFilesWriteTheirSweepIntoTheMasterAndSlaveBoxes) {
    // A typed value that differs from the file's, to show that the measured frequency replaces it.
    host.type(kMasterFrequencyBox, "9400");
    choose(kGetMasterButton, EPR_TEST_DATA_DIR "/measured/strong1.dsc");
    EXPECT_TRUE(host.tones().empty());
    EXPECT_EQ(host.text(kMasterFrequencyBox), "9586.67");
    EXPECT_EQ(host.text(kMasterFieldMinBox), "3375.00");
    EXPECT_EQ(host.text(kMasterFieldMaxBox), "3425.00");
    EXPECT_FLOAT_EQ(record().masterSweep.frequency, 9586.67f);

    // A field/intensity table of 512 points, 1 gauss apart, without a frequency: B's Bmax lies
    // where the 1023-step grid puts point 1024; the typed frequency stays.
    std::string table = "Field [G]\tIntensity\n";
    for (int i = 0; i < 512; ++i) {
        // The intensities run 0, 37, 74, 10 and so on below 101, so the table is not flat and has
        // a range to scale by.
        table += std::to_string(3000 + i) + "\t" + std::to_string((i * 37) % 101) + "\n";
    }
    host.type(kSlaveFrequencyBox, "9500");
    choose(kGetSlaveButton, write("b.txt", {}, table));
    EXPECT_TRUE(host.tones().empty());
    EXPECT_EQ(record().pointCount, 512);
    // Still without decimals, so the box was not rewritten, unlike the field boxes below it.
    EXPECT_EQ(host.text(kSlaveFrequencyBox), "9500");
    EXPECT_EQ(host.text(kSlaveFieldMinBox), "3000.00");
    EXPECT_EQ(host.text(kSlaveFieldMaxBox), "4023.00");

    // A refused spectrometer's file: the tone, the boxes stay.
    choose(kGetMasterButton, EPR_TEST_DATA_DIR "/measured/absent.DSC");
    EXPECT_EQ(host.tones().size(), 1u);
    EXPECT_EQ(host.text(kMasterFrequencyBox), "9586.67");
}

}  // namespace
}  // namespace epr::editor
