#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/described_batch.hpp"
#include "integerspin/doublet_simulation.hpp"
#include "integerspin/dunmerrow_dialog.hpp"
#include "integerspin/dunmerrow_parameters.hpp"
#include "integerspin/dunmerrow_resources.hpp"
#include "platform/headless_host.hpp"
#include "shell/frame.hpp"
#include "shell/spectrum_file.hpp"
#include "tests/support/description_checks.hpp"
#include "tests/support/painted_polylines.hpp"
#include "tests/support/powder_menu_checks.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::integerspin {
namespace {

namespace fs = std::filesystem;
using platform::CanvasCall;
using platform::Colour;
using platform::RecordedTone;

const RecordedTone kErrorTone{40, 20};

// Dunmerrow on the headless host of a 1280 x 1024 screen under a 180-pixel dialog: the zero line
// at (trunc(0.8 * 1024) + 180) / 2 = 499, the tick axis at trunc(0.9 * 1024) = 921.
class DunmerrowFixture : public ::testing::Test {
  protected:
    static constexpr int kZeroLine = 499;
    static constexpr int kAxisLine = 921;

    DunmerrowFixture() : host(dunmerrowResources(), options()) {}
    static platform::HeadlessOptions options() {
        platform::HeadlessOptions o;
        o.dialogHeight = 180;
        return o;
    }
    void SetUp() override { host.start(dialog); }

    DoubletParameters& record() { return dialog.parameters(); }

    using Polyline = epr::testing::PaintedPolyline;
    std::vector<Polyline> paintedPolylines() {
        return epr::testing::paintedPolylines(host.paint());
    }
    static std::vector<Colour> coloursOf(const std::vector<Polyline>& lines) {
        std::vector<Colour> colours;
        for (const auto& line : lines) {
            colours.push_back(line.pen.colour);
        }
        return colours;
    }

    // A measured file of `count` values on a slope with a wiggle, different for each `shape`.
    std::string writeMeasured(const std::string& name, int count, float shape) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            const float x = static_cast<float>(i);
            text += std::to_string(100.0f + 0.01f * x + std::sin(shape * x * 0.01f)) + "\n";
        }
        const fs::path path = directory / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    void choose(int button, const std::string& path) {
        host.queueFileAnswer(path);
        host.click(button);
    }

    platform::HeadlessHost host;
    DunmerrowDialog dialog;
    epr::testing::ScratchFolder scratch;
    const fs::path& directory = scratch.path();
};

TEST_F(DunmerrowFixture, StartsWithTheDefaultsShownAndTwoFlatLinesOnTheRaisedZeroLine) {
    const std::pair<int, const char*> expected[] = {
        {kFieldMinEdit, "0.00 "},         {kFieldMaxEdit, "4000.00 "},
        {kFrequencyEdit, "9500.00 "},     {kGParallelEdit, "8.3000 "},
        {kSplittingWidthEdit, "400.00 "}, {kSplittingCentreEdit, "450.00 "},
        {kCosThetaStepsEdit, "1000 "},
    };
    for (const auto& [id, text] : expected) {
        EXPECT_EQ(host.text(id), text) << "control " << id;
    }
    EXPECT_EQ(record().sweep.pointCount, 1024);
    EXPECT_FLOAT_EQ(record().gParallel, 8.3f);
    EXPECT_EQ(record().cosThetaSteps, 1000);
    EXPECT_EQ(dialog.plotFrame().zeroLine, kZeroLine);
    EXPECT_EQ(dialog.plotFrame().amplitudeScale, 422);
    EXPECT_EQ(dialog.fileDialogSettings().filterDescription, "bio EPR data files (*.*)");
    EXPECT_EQ(host.repaintRequests(), 0);

    // The ticks where every program has them; red, then dark red dashed on top, both flat on the
    // zero line; no measured trace.
    const auto lines = paintedPolylines();
    ASSERT_EQ(coloursOf(lines), (std::vector<Colour>{{0, 0, 255}, kParallelColour, kNormalColour}));
    EXPECT_EQ(lines[0].points.front().y, kAxisLine);
    EXPECT_EQ(lines[0].points[2].y, kAxisLine - 25);
    EXPECT_EQ(lines[1].pen, (platform::Pen{kParallelColour, 2, platform::PenStyle::solid}));
    EXPECT_EQ(lines[2].pen, (platform::Pen{kNormalColour, 2, platform::PenStyle::dashed}));
    for (const auto& line : {lines[1], lines[2]}) {
        ASSERT_EQ(line.points.size(), 1024u);
        EXPECT_TRUE(std::all_of(line.points.begin(), line.points.end(),
                                [](const CanvasCall& c) { return c.y == kZeroLine; }));
        EXPECT_EQ(line.points.back().x, 1279);
    }
}

TEST_F(DunmerrowFixture, TheDefaultsGiveAParallelTraceOfUnitSizeAndTheNormalTraceOnItsScale) {
    host.pressKey("Enter");
    EXPECT_EQ(host.repaintRequests(), 1);
    auto expected = std::make_unique<DoubletParameters>();
    simulateDoubletDualMode(*expected, expected->parallelTrace, expected->normalTrace);
    const auto parallel = record().parallelTrace.first(1024);
    const auto normal = record().normalTrace.first(1024);
    EXPECT_TRUE(
        std::equal(parallel.begin(), parallel.end(), expected->parallelTrace.values.begin()));
    EXPECT_TRUE(std::equal(normal.begin(), normal.end(), expected->normalTrace.values.begin()));

    const auto [pLow, pHigh] = std::minmax_element(parallel.begin(), parallel.end());
    const auto [nLow, nHigh] = std::minmax_element(normal.begin(), normal.end());
    EXPECT_NEAR(*pHigh - *pLow, 1.0f, 1e-6f);
    const float normalSize = record().normalTrace.amplitude / record().parallelTrace.amplitude;
    EXPECT_GT(normalSize, 0.1f);
    EXPECT_NEAR(*nHigh - *nLow, normalSize, 1e-5f);

    // Both drawn with the same rows per unit value about the same zero line.
    const auto lines = paintedPolylines();
    ASSERT_EQ(lines.size(), 3u);
    for (int i : {1, 200, 700, 1024}) {
        const auto k = static_cast<std::size_t>(i - 1);
        EXPECT_EQ(lines[1].points[k].y,
                  traceY(dialog.plotFrame(), record().parallelTrace.point(i)));
        EXPECT_EQ(lines[2].points[k].y, traceY(dialog.plotFrame(), record().normalTrace.point(i)));
    }
    EXPECT_EQ(traceY(dialog.plotFrame(), 0.5f), kZeroLine - 211);
}

TEST_F(DunmerrowFixture, FieldsAreReadOnEveryNotificationAndTooManyStepsAreRefused) {
    host.enter(kSplittingCentreEdit, "2,5");
    EXPECT_FLOAT_EQ(record().splittingCentre, 2.0f);
    host.enter(kGParallelEdit, "");  // not a number: the previous value stays
    EXPECT_FLOAT_EQ(record().gParallel, 8.3f);
    host.enter(kCosThetaStepsEdit, "40.9");
    EXPECT_EQ(record().cosThetaSteps, 40);
    host.enter(kCosThetaStepsEdit, "100000");
    EXPECT_EQ(record().cosThetaSteps, 100000);
    EXPECT_TRUE(host.tones().empty());
    for (const char* text : {"100001", "1e12", "-1e12"}) {
        host.enter(kCosThetaStepsEdit, text);
        EXPECT_EQ(record().cosThetaSteps, 100000) << text;
    }
    EXPECT_EQ(host.tones(), (std::vector<RecordedTone>(3, kErrorTone)));
    EXPECT_EQ(record().parallelTrace.amplitude, 0.0f);
    EXPECT_EQ(host.repaintRequests(), 0);
}

TEST_F(DunmerrowFixture, EachFileButtonReachesItsOwnTrace) {
    const std::string parallelFile = writeMeasured("parallel-exp.txt", 1024, 3.0f);
    const std::string normalFile = writeMeasured("normal-exp.txt", 1024, 7.0f);
    const auto expectedMeasured = [](const std::string& path) {
        auto trace = std::make_unique<SpectrumTrace>();
        int count = 0;
        EXPECT_EQ(loadSpectrumFile(path, *trace, count), SpectrumRefusal::none);
        return trace;
    };
    choose(kGetParallelExpFile, parallelFile);
    choose(kGetNormalExpFile, normalFile);
    host.click(kComputeCommand);
    choose(kStoreParallelSimFile, (directory / "parallel-sim.txt").string());
    choose(kStoreNormalSimFile, (directory / "normal-sim.txt").string());
    EXPECT_TRUE(host.tones().empty());

    struct Row {
        int button;
        const SpectrumTrace& reached;
        std::string expected;  // the trace's values as a spectrum file
    };
    const Row rows[] = {
        {kGetParallelExpFile, record().parallelExperimental,
         spectrumFileText(expectedMeasured(parallelFile)->first(1024))},
        {kGetNormalExpFile, record().normalExperimental,
         spectrumFileText(expectedMeasured(normalFile)->first(1024))},
        {kStoreParallelSimFile, record().parallelTrace,
         readWholeFile(directory / "parallel-sim.txt").value_or("missing")},
        {kStoreNormalSimFile, record().normalTrace,
         readWholeFile(directory / "normal-sim.txt").value_or("missing")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        EXPECT_EQ(spectrumFileText(row.reached.first(1024)), row.expected);
        EXPECT_GT(row.reached.amplitude, 0.0f);
    }
    EXPECT_NE(rows[0].expected, rows[1].expected);
    EXPECT_NE(rows[2].expected, rows[3].expected);

    // Measured traces are painted after the simulated ones, parallel mode first.
    EXPECT_EQ(coloursOf(paintedPolylines()), (std::vector<Colour>{{0, 0, 255},
                                                                  kParallelColour,
                                                                  kNormalColour,
                                                                  kParallelMeasuredColour,
                                                                  kNormalMeasuredColour}));
}

TEST_F(DunmerrowFixture, AFirstFileKeepsItsFieldsUnderTheSecondFilesSweep) {
    choose(kGetParallelExpFile, EPR_MEASURED_DATA_DIR "/strong1.dsc");   // 3375 ... 3425 G
    choose(kGetNormalExpFile, EPR_MEASURED_DATA_DIR "/cwX_narrow.DSC");  // 3280 ... 3480 G
    host.click(kComputeCommand);
    EXPECT_NEAR(dialog.scene().shownAxis().first, 3280.0, 0.01);
    const auto lines = paintedPolylines();
    const auto parallel = std::find_if(lines.begin(), lines.end(), [](const Polyline& line) {
        return line.pen.colour == kParallelMeasuredColour;
    });
    ASSERT_NE(parallel, lines.end());
    const double width = dialog.plotFrame().screenWidth - 1;
    EXPECT_NEAR(parallel->points.front().x, width * 95.0 / 200.0, 2.0);
    EXPECT_NEAR(parallel->points.back().x, width * 145.0 / 200.0, 2.0);
    // Told apart in grey too: the normal mode's traces are dashed.
    for (const Polyline& line : lines) {
        const bool normal =
            line.pen.colour == kNormalColour || line.pen.colour == kNormalMeasuredColour;
        EXPECT_EQ(line.pen.style == platform::PenStyle::dashed, normal);
    }
}

TEST_F(DunmerrowFixture, OnlyTheLoadedMeasuredTraceIsPainted) {
    choose(kGetNormalExpFile, writeMeasured("normal-exp.txt", 1024, 7.0f));
    EXPECT_EQ(
        coloursOf(paintedPolylines()),
        (std::vector<Colour>{{0, 0, 255}, kParallelColour, kNormalColour, kNormalMeasuredColour}));
}

TEST_F(DunmerrowFixture, EachMeasuredTraceIsDrawnOverNoMoreThanItsOwnValues) {
    // The shorter file first: the longer one then sets the count for all traces, but the first
    // is drawn only over the 300 values it has.
    choose(kGetNormalExpFile, writeMeasured("short.txt", 300, 7.0f));
    choose(kGetParallelExpFile, writeMeasured("long.txt", 500, 3.0f));
    EXPECT_EQ(record().sweep.pointCount, 500);
    auto lines = paintedPolylines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].points.size(), 500u);  // simulated parallel
    EXPECT_EQ(lines[2].points.size(), 500u);  // simulated normal
    EXPECT_EQ(lines[3].points.size(), 500u);  // measured parallel
    ASSERT_EQ(lines[4].points.size(), 300u);  // measured normal
    EXPECT_EQ(lines[4].points.back().x, traceX(dialog.plotFrame(), 300));
    EXPECT_EQ(lines[4].points.back().y,
              traceY(dialog.plotFrame(), record().normalExperimental.point(300)));

    // Then a shorter one again: every trace follows the count of 200.
    choose(kGetNormalExpFile, writeMeasured("shorter.txt", 200, 5.0f));
    EXPECT_EQ(record().sweep.pointCount, 200);
    lines = paintedPolylines();
    for (std::size_t k = 1; k < lines.size(); ++k) {
        EXPECT_EQ(lines[k].points.size(), 200u) << k;
    }

    // A refused file changes neither the count nor the trace.
    const std::string heading = writeMeasured("heading.txt", 100, 1.0f);
    std::ofstream(heading, std::ios::binary) << "Field Intensity\n1\n2\n3\n4\n";
    choose(kGetParallelExpFile, heading);
    EXPECT_EQ(host.tones(), (std::vector<RecordedTone>{kErrorTone}));
    EXPECT_EQ(record().sweep.pointCount, 200);
    EXPECT_EQ(paintedPolylines()[3].points.size(), 200u);

    // The simulation follows the last accepted file.
    host.click(kComputeCommand);
    EXPECT_GT(record().parallelTrace.amplitude, 0.0f);
    EXPECT_EQ(record().parallelTrace.point(201), 0.0f);
}

TEST_F(DunmerrowFixture, ASingleCosThetaStepGivesAFlatNormalTrace) {
    host.type(kCosThetaStepsEdit, "1");
    host.click(kComputeCommand);
    EXPECT_GT(record().parallelTrace.amplitude, 0.0f);
    EXPECT_EQ(record().normalTrace.amplitude, 0.0f);
    const auto normal = record().normalTrace.first(1024);
    EXPECT_TRUE(std::all_of(normal.begin(), normal.end(), [](float v) { return v == 0.0f; }));
    const auto lines = paintedPolylines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(std::all_of(lines[2].points.begin(), lines[2].points.end(),
                            [](const CanvasCall& c) { return c.y == kZeroLine; }));
}

TEST_F(DunmerrowFixture, AReversedOrEmptySweepGivesFlatTracesAndWritesNothingBeyondThem) {
    choose(kGetParallelExpFile, writeMeasured("short.txt", 300, 3.0f));
    host.click(kComputeCommand);
    ASSERT_GT(record().parallelTrace.amplitude, 0.0f);
    for (const char* fieldMin : {"5000", "4000"}) {  // above the sweep's end, then equal to it
        SCOPED_TRACE(fieldMin);
        host.type(kFieldMinEdit, fieldMin);
        host.click(kComputeCommand);
        for (const SpectrumTrace* trace : {&record().parallelTrace, &record().normalTrace}) {
            EXPECT_EQ(trace->amplitude, 0.0f);
            EXPECT_TRUE(std::all_of(trace->values.begin(), trace->values.end(),
                                    [](float v) { return v == 0.0f; }));
        }
        const auto lines = paintedPolylines();
        ASSERT_EQ(lines.size(), 4u);
        for (std::size_t k = 1; k <= 2; ++k) {
            EXPECT_EQ(lines[k].points.size(), 300u);
            EXPECT_TRUE(std::all_of(lines[k].points.begin(), lines[k].points.end(),
                                    [](const CanvasCall& c) { return c.y == kZeroLine; }));
        }
    }
    choose(kStoreParallelSimFile, (directory / "flat.txt").string());
    EXPECT_EQ(readWholeFile(directory / "flat.txt"),
              spectrumFileText(std::vector<float>(300, 0.0f)));
    EXPECT_TRUE(host.tones().empty());
}

TEST_F(DunmerrowFixture, InfoShowsTheAboutBoxEscapeEndsWithZero) {
    host.click(kInfoCommand);
    EXPECT_EQ(host.aboutBoxesShown(), 1);
    EXPECT_EQ(host.repaintRequests(), 1);
    EXPECT_EQ(host.aboutLabels().at(1001), "Bio-EPR Suite");
    EXPECT_EQ(host.aboutLabels().at(1002), "Application Dunmerrow");
    EXPECT_EQ(host.aboutLabels().at(1003), "V 1.0 (2009)");
    host.pressKey("F1");
    EXPECT_TRUE(host.running());
    host.pressKey("Escape");
    EXPECT_EQ(host.exitCode(), 0);
}

TEST(DunmerrowDescriptions, EveryParameterReachesOnlyItsOwnMemberThroughItsNamedControl) {
    const auto& resources = dunmerrowResources();
    EXPECT_EQ(resources.dialog.width, 849);
    EXPECT_EQ(resources.dialog.height, 97);
    EXPECT_EQ(resources.dialog.caption, "     Dunmerrow");
    epr::testing::expectControlsCarryTheirParameterNames<DoubletParameters>(resources,
                                                                            dunmerrowParameters());
    epr::testing::expectEachParameterReachesOnlyItsMember<DoubletParameters, DunmerrowDialog>(
        resources, dunmerrowParameters(), [] { return std::make_unique<DunmerrowDialog>(); });
}

TEST(DunmerrowPowderMenu, TheMenuEntrySetsTheOrientationAverageAndComputesAShownSpectrumAgain) {
    epr::testing::expectPowderMenuSetsTheAverage<DoubletParameters, DunmerrowDialog>(
        dunmerrowResources(), dunmerrowParameters(),
        [] { return std::make_unique<DunmerrowDialog>(); },
        [](const DoubletParameters& r) {
            const auto shown = r.parallelTrace.first(1024);
            std::vector<float> values(shown.begin(), shown.end());
            const auto normal = r.normalTrace.first(1024);
            values.insert(values.end(), normal.begin(), normal.end());
            return values;
        });
}

// The entry "Options > Textbook intensity law" sets the law as the powder entry sets the average:
// before a computation only the record, with spectra shown a computation in the chosen law; the
// batch's intensityLaw=textbook shows as the check mark. The figure's caption names the textbook
// law and only it.
TEST_F(DunmerrowFixture, TheTextbookLawEntrySetsTheLawAndComputesShownSpectraAgain) {
    const auto spectraOf = [](const DoubletParameters& r) {
        std::vector<float> values(r.parallelTrace.values.begin(), r.parallelTrace.values.end());
        values.insert(values.end(), r.normalTrace.values.begin(), r.normalTrace.values.end());
        return values;
    };
    const auto entry = std::find_if(
        dunmerrowResources().menuEntries.begin(), dunmerrowResources().menuEntries.end(),
        [](const platform::ExtraMenuEntry& e) { return e.command == kTextbookLawCommand; });
    ASSERT_NE(entry, dunmerrowResources().menuEntries.end());
    EXPECT_EQ(entry->menu, "&Options");
    EXPECT_EQ(entry->text, "&Textbook intensity law");
    EXPECT_TRUE(entry->checkable);

    EXPECT_FALSE(host.isMenuChecked(kTextbookLawCommand));
    EXPECT_EQ(record().intensityLaw, IntensityLaw::own);
    host.menuCommand(kTextbookLawCommand);
    EXPECT_EQ(record().intensityLaw, IntensityLaw::textbook);
    EXPECT_EQ(host.repaintRequests(), 0);
    host.menuCommand(kTextbookLawCommand);
    EXPECT_EQ(record().intensityLaw, IntensityLaw::own);

    host.click(kComputeCommand);
    const std::vector<float> own = spectraOf(record());
    EXPECT_EQ(dialog.figureContent().caption.find("textbook"), std::string::npos);
    host.menuCommand(kTextbookLawCommand);
    EXPECT_EQ(record().intensityLaw, IntensityLaw::textbook);
    EXPECT_EQ(host.repaintRequests(), 2);
    auto expected = std::make_unique<DoubletParameters>();
    expected->intensityLaw = IntensityLaw::textbook;
    simulateDoubletDualMode(*expected, expected->parallelTrace, expected->normalTrace);
    EXPECT_EQ(spectraOf(record()), spectraOf(*expected));
    EXPECT_NE(dialog.figureContent().caption.find(", textbook intensity law"), std::string::npos);
    host.menuCommand(kTextbookLawCommand);
    EXPECT_EQ(spectraOf(record()), own);

    platform::HeadlessHost batchHost(dunmerrowResources());
    DunmerrowDialog batchDialog;
    batchHost.start(batchDialog);
    const batch::Assignment assignment{"intensityLaw", "textbook"};
    batch::giveAssignment<DoubletParameters>(
        batchHost, batchHost, dunmerrowResources(), dunmerrowParameters(), batchDialog.parameters(),
        batch::checkAssignment<DoubletParameters>("dunmerrow", dunmerrowParameters(), assignment));
    batchHost.click(kComputeCommand);
    EXPECT_TRUE(batchHost.isMenuChecked(kTextbookLawCommand));
    EXPECT_EQ(spectraOf(batchDialog.parameters()), spectraOf(*expected));
}

}  // namespace
}  // namespace epr::integerspin
