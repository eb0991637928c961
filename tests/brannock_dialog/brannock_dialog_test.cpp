#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "hyperfine/brannock_dialog.hpp"
#include "hyperfine/brannock_parameter_table.hpp"
#include "hyperfine/brannock_resources.hpp"
#include "platform/headless_host.hpp"
#include "shell/frame.hpp"
#include "shell/model_menu.hpp"
#include "tests/support/description_checks.hpp"
#include "tests/support/measured_data.hpp"
#include "tests/support/painted_polylines.hpp"
#include "tests/support/powder_menu_checks.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::hyperfine {
namespace {

using platform::CanvasCall;
using platform::RecordedTone;

// Brannock on the headless host of a 1280 x 1024 screen under a 180-pixel dialog.
class BrannockFixture : public ::testing::Test {
  protected:
    BrannockFixture() : host(brannockResources(), options()) {}
    static platform::HeadlessOptions options() {
        platform::HeadlessOptions o;
        o.dialogHeight = 180;
        return o;
    }
    void SetUp() override { host.start(dialog); }

    BrannockParameters& record() { return dialog.parameters(); }
    ComponentParameters& component(int k) {
        return record().components[static_cast<std::size_t>(k - 1)];
    }
    // A small grid keeps the computations of the tests short.
    void smallGrid() {
        host.type(kThetaStepsEdit, "12");
        host.type(kPhiStepsEdit, "5");
    }

    using Polyline = epr::testing::PaintedPolyline;
    std::vector<Polyline> paintedPolylines() {
        return epr::testing::paintedPolylines(host.paint());
    }
    std::vector<Polyline> tracesOf(platform::Colour colour) {
        auto lines = paintedPolylines();
        std::erase_if(lines, [&](const Polyline& l) { return l.pen.colour != colour; });
        return lines;
    }

    platform::HeadlessHost host;
    BrannockDialog dialog;
};

TEST_F(BrannockFixture, StartsWithTheDefaultsShownAndNothingComputed) {
    std::vector<std::pair<int, std::string>> expected = {
        {1001, "2400.00 "}, {1002, "4400.00 "}, {1003, "9500.00 "}, {1012, "1.0000 "},
        {1013, "0.0000 "},  {1004, "0.0 "},     {1005, "0.0 "},     {1006, "0.0 "},
        {1007, "0.0 "},     {1008, "0 "},       {1009, "0 "},       {1010, "0.0 "},
        {1011, "0.0 "},     {1057, "100 "},     {1058, "40 "},      {1062, "1.00 "},
        {1064, "0.00 "},
    };
    for (const int id : {1014, 1015, 1016, 1036, 1037, 1038}) {
        expected.emplace_back(id, "2.0000 ");
    }
    for (const int id : {1017, 1019, 1020, 1039, 1040, 1041}) {
        expected.emplace_back(id, "15.00 ");
    }
    for (int id = 1021; id <= 1035; ++id) {
        expected.emplace_back(id, "0.00 ");
        expected.emplace_back(id + 21, "0.00 ");
    }
    for (const auto& [id, text] : expected) {
        EXPECT_EQ(host.text(id), text) << "control " << id;
    }
    EXPECT_FALSE(host.isChecked(kNaturalAbundanceBox1));
    EXPECT_FALSE(host.isChecked(kNaturalAbundanceBox2));
    EXPECT_EQ(host.trackBarPosition(kBlowupTrackBar), 0);
    EXPECT_EQ(host.trackBarPosition(kOffsetTrackBar), 100);
    EXPECT_EQ(record().sweep.pointCount, 1024);
    EXPECT_EQ(record().thetaSteps, 100);
    EXPECT_EQ(component(2).relativeIntensity, 0.0f);
    EXPECT_TRUE(host.tones().empty());

    // Blue ticks and a flat red line along the zero line.
    const auto lines = paintedPolylines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].pen.colour, (platform::Colour{0, 0, 255}));
    EXPECT_EQ(lines[1].pen, (platform::Pen{{255, 0, 0}, 2, platform::PenStyle::solid}));
    for (const auto& point : lines[1].points) {
        EXPECT_EQ(point.y, dialog.plotFrame().zeroLine);
    }
}

TEST_F(BrannockFixture, UpdateSpectrumWithTheDefaultsGivesOneLineAndFeedsOnlyBarOne) {
    const int repaints = host.repaintRequests();
    EXPECT_TRUE(host.click(kComputeCommand));
    EXPECT_EQ(host.repaintRequests(), repaints + 1);
    const SpectrumTrace& t = record().simulatedTrace;
    EXPECT_GT(t.amplitude, 0.0f);
    // The derivative crosses zero at the fractional point (3393.8 - 2400) / step = 508.3.
    EXPECT_GT(t.point(508), 0.0f);
    EXPECT_LT(t.point(509), 0.0f);
    const auto [low, high] = std::minmax_element(t.values.begin(), t.values.end());
    EXPECT_NEAR(*high - *low, 1.0f, 1e-5f);

    std::vector<int> rows = {1};
    for (int r = 1; r <= 100; ++r) {
        rows.push_back(r);
    }
    EXPECT_EQ(host.progressHistory(kProgressBar1), rows);
    // Component 2 has intensity 0: its bar is set to 1 and stays there.
    EXPECT_EQ(host.progressHistory(kProgressBar2), std::vector<int>{1});
    EXPECT_EQ(host.progressPosition(kProgressBar2), 1);
}

TEST_F(BrannockFixture, SecondComponentRunsOnceItsIntensityIsTypedAndEnterComputes) {
    smallGrid();
    host.enter(kRelativeIntensityEdit2, "0.5");
    host.enter(1036, "2.1");
    EXPECT_EQ(component(2).relativeIntensity, 0.5f);
    host.enter(kRelativeIntensityEdit1, "3");  // read-only: nothing happens
    EXPECT_EQ(component(1).relativeIntensity, 1.0f);
    host.pressKey("Enter");
    EXPECT_GT(record().simulatedTrace.amplitude, 0.0f);
    EXPECT_EQ(host.progressPosition(kProgressBar1), 12);
    EXPECT_EQ(host.progressPosition(kProgressBar2), 12);
}

// The bars hold 16-bit positions: 40000 rows would wrap to a negative range and leave them
// empty. They are shown scaled instead and still run from empty to full.
TEST_F(BrannockFixture, MoreRowsThanABarHoldsStillRunBothBarsFromEmptyToFull) {
    host.type(kThetaStepsEdit, "40000");
    host.type(kPhiStepsEdit, "1");
    host.type(kRelativeIntensityEdit2, "1");
    host.click(kComputeCommand);
    for (const int bar : {kProgressBar1, kProgressBar2}) {
        const std::vector<int>& shown = host.progressHistory(bar);
        ASSERT_FALSE(shown.empty()) << bar;
        EXPECT_EQ(shown.front(), 1) << bar;
        EXPECT_EQ(shown.back(), 32767) << bar;
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << bar;
    }
}

TEST_F(BrannockFixture, InvalidSpinsSoundTheToneAndBecomeZeroWithTheTextKept) {
    struct Case {
        int id;
        float ComponentParameters::*spin;
        int component;
    };
    const Case cases[] = {
        {kMetalSpinEdit1, &ComponentParameters::metalSpin, 1},
        {kMetalSpinEdit2, &ComponentParameters::metalSpin, 2},
        {kLigandSpinEdit1, &ComponentParameters::ligandSpin, 1},
        {kLigandSpinEdit2, &ComponentParameters::ligandSpin, 2},
        {kExtraSpinEdit1, &ComponentParameters::extraSpin, 1},
        {kExtraSpinEdit2, &ComponentParameters::extraSpin, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::size_t tones = host.tones().size();
        host.enter(c.id, "0.7");
        EXPECT_EQ(component(c.component).*c.spin, 0.0f);
        EXPECT_EQ(host.text(c.id), "0.7");
        ASSERT_EQ(host.tones().size(), tones + 1);
        EXPECT_EQ(host.tones().back(), (RecordedTone{440, 20}));

        host.enter(c.id, "1.5");
        EXPECT_EQ(component(c.component).*c.spin, 1.5f);
        host.enter(c.id, "5");
        EXPECT_EQ(component(c.component).*c.spin, 0.0f);
        host.enter(c.id, "4.5");
        EXPECT_EQ(component(c.component).*c.spin, 4.5f);
        EXPECT_EQ(host.tones().size(), tones + 2);
    }
}

TEST_F(BrannockFixture, EveryCommandButQuitAndInfoChecksAllSixSpins) {
    const auto spoilSpins = [&] {
        for (const int k : {1, 2}) {
            component(k).metalSpin = 0.3f;
            component(k).ligandSpin = 5.0f;
            component(k).extraSpin = -0.5f;
        }
    };
    spoilSpins();
    host.click(kInfoCommand);
    EXPECT_TRUE(host.tones().empty());
    EXPECT_EQ(component(2).extraSpin, -0.5f);

    // A command from an unrelated field: each spin is set to 0 with its own tone.
    host.enter(1014, "2.1");
    EXPECT_EQ(host.tones(), std::vector<RecordedTone>(6, RecordedTone{440, 20}));
    for (const int k : {1, 2}) {
        EXPECT_EQ(component(k).metalSpin, 0.0f);
        EXPECT_EQ(component(k).ligandSpin, 0.0f);
        EXPECT_EQ(component(k).extraSpin, 0.0f);
    }
    host.click(kNaturalAbundanceBox2);
    EXPECT_EQ(host.tones().size(), 6u);
    spoilSpins();
    host.click(kComputeCommand);
    EXPECT_EQ(host.tones().size(), 12u);
}

TEST_F(BrannockFixture, LigandCountsOutsideZeroToSixAreStoredAsZero) {
    const std::pair<const char*, int> cases[] = {{"7", 0},    {"6.9", 6}, {"3", 3},    {"-1", 0},
                                                 {"-0.5", 0}, {"4", 4},   {"1e20", 0}, {"0", 0}};
    for (const auto& [text, stored] : cases) {
        host.enter(kLigandCountEdit1, text);
        EXPECT_EQ(component(1).ligandCount, stored) << text;
        host.enter(kLigandCountEdit2, text);
        EXPECT_EQ(component(2).ligandCount, stored) << text;
    }
    EXPECT_TRUE(host.tones().empty());
}

TEST_F(BrannockFixture, CheckBoxesFlipTheNaturalAbundanceFlags) {
    host.click(kNaturalAbundanceBox1);
    EXPECT_EQ(component(1).naturalAbundance, -1);
    EXPECT_EQ(component(2).naturalAbundance, 0);
    EXPECT_TRUE(host.isChecked(kNaturalAbundanceBox1));
    host.click(kNaturalAbundanceBox2);
    host.click(kNaturalAbundanceBox1);
    EXPECT_EQ(component(1).naturalAbundance, 0);
    EXPECT_EQ(component(2).naturalAbundance, -1);
}

TEST_F(BrannockFixture, TrackBarsSetBlowupAndOffsetAndResetBringsThemBack) {
    host.moveTrackBar(kBlowupTrackBar, 100);
    EXPECT_EQ(record().plotBlowup, 10.0f);
    EXPECT_EQ(host.text(kBlowupEdit), "10.00 ");
    host.moveTrackBar(kBlowupTrackBar, 200);
    EXPECT_EQ(record().plotBlowup, 100.0f);
    host.moveTrackBar(kOffsetTrackBar, 150);
    EXPECT_FLOAT_EQ(record().plotOffset, 4.5f);
    EXPECT_EQ(host.text(kOffsetEdit), "4.50 ");
    host.moveTrackBar(kOffsetTrackBar, 50);
    EXPECT_FLOAT_EQ(record().plotOffset, -4.5f);
    EXPECT_EQ(host.text(kOffsetEdit), "-4.50 ");
    host.moveTrackBar(kOffsetTrackBar, 0);
    EXPECT_FLOAT_EQ(record().plotOffset, -49.5f);

    const int repaints = host.repaintRequests();
    EXPECT_TRUE(host.click(kResetDisplay));
    EXPECT_EQ(host.repaintRequests(), repaints + 1);
    EXPECT_EQ(host.trackBarPosition(kBlowupTrackBar), 0);
    EXPECT_EQ(host.trackBarPosition(kOffsetTrackBar), 100);
    EXPECT_EQ(host.text(kBlowupEdit), "1.00 ");
    EXPECT_EQ(host.text(kOffsetEdit), "0.00 ");
    EXPECT_EQ(record().plotBlowup, 1.0f);
    EXPECT_EQ(record().plotOffset, 0.0f);

    // Typed settings change the drawing but leave the bars alone.
    host.enter(kBlowupEdit, "2.5");
    EXPECT_EQ(record().plotBlowup, 2.5f);
    EXPECT_EQ(host.trackBarPosition(kBlowupTrackBar), 0);
}

TEST_F(BrannockFixture, PaintDrawsEveryValueBlownUpAndShifted) {
    smallGrid();
    host.click(kComputeCommand);
    host.moveTrackBar(kBlowupTrackBar, 30);  // 10^0.3
    host.moveTrackBar(kOffsetTrackBar, 120);
    const auto red = tracesOf({255, 0, 0});
    ASSERT_EQ(red.size(), 1u);
    const auto& p = record();
    const PlotFrame& frame = dialog.plotFrame();
    // The polyline is the move to point 1, then a line to each point 2 ... 1024.
    ASSERT_EQ(red[0].points.size(), 1024u);
    for (const int i : {1, 300, 508, 509, 700, 1024}) {
        const float v = p.plotOffset + p.plotBlowup * p.simulatedTrace.point(i);
        EXPECT_EQ(red[0].points[static_cast<std::size_t>(i - 1)].y, traceY(frame, v)) << i;
    }
    // The stored trace is unchanged by the display settings.
    const auto [low, high] =
        std::minmax_element(p.simulatedTrace.values.begin(), p.simulatedTrace.values.end());
    EXPECT_NEAR(*high - *low, 1.0f, 1e-5f);
}

TEST_F(BrannockFixture, MeasuredSpectrumIsDrawnInGreenUnderTheSimulation) {
    ASSERT_TRUE(epr::testing::measuredFileIsPresent("99090211.txt"));
    const epr::testing::ScratchFolder scratch;
    const std::filesystem::path file = scratch.path() / "measured.txt";
    {
        // The intensities of a measured spectrum, one per line.
        std::ofstream out(file);
        for (const double intensity : epr::testing::measuredIntensities("99090211.txt")) {
            out << intensity << "\n";
        }
    }
    host.queueFileAnswer(file.string());
    host.click(kGetExpFile);
    EXPECT_GT(record().experimentalTrace.amplitude, 0.0f);
    EXPECT_EQ(record().sweep.pointCount, 1024);
    EXPECT_EQ(tracesOf({0, 255, 0}).size(), 1u);
    EXPECT_TRUE(host.tones().empty());
}

TEST_F(BrannockFixture, InfoShowsTheAboutBoxAndQuitEndsWithZero) {
    host.click(kInfoCommand);
    EXPECT_EQ(host.aboutBoxesShown(), 1);
    EXPECT_EQ(host.aboutLabels().at(1001), "Bio-EPR Suite");
    EXPECT_EQ(host.aboutLabels().at(1002), "Brannock Application");
    EXPECT_EQ(host.aboutLabels().at(1003), "V 1.0 (2009)");
    host.pressKey("Escape");
    EXPECT_FALSE(host.running());
    EXPECT_EQ(host.exitCode(), 0);
}

TEST(BrannockResources, EveryParameterFieldIsNamedOnceAndIdsAreUnique) {
    const auto& r = brannockResources();
    std::set<int> ids;
    std::set<std::string_view> names;
    int edits = 0;
    for (const auto& c : r.dialog.controls) {
        if (c.id != platform::kStaticId) {
            EXPECT_TRUE(ids.insert(c.id).second) << c.id;
        }
        if (c.kind == platform::ControlKind::edit) {
            ++edits;
            EXPECT_FALSE(c.fieldName.empty()) << c.id;
            EXPECT_TRUE(names.insert(c.fieldName).second) << c.fieldName;
            EXPECT_EQ(c.has(platform::style::centred),
                      c.id != kRelativeIntensityEdit1 && c.id != kRelativeIntensityEdit2)
                << c.id;
        }
    }
    // The sweep, 21 tensor fields, 3 spins, the count, the intensity and the exact model's
    // nuclear g of each component, the grid and the two display settings.
    EXPECT_EQ(edits, 3 + 2 * 27 + 2 + 2);
    for (int id = 1000; id <= 1067; ++id) {
        EXPECT_TRUE(ids.contains(id)) << id;
    }
    EXPECT_EQ(r.dialog.caption, "  Brannock");
    EXPECT_EQ(r.about.caption, "        About Brannock");
    EXPECT_EQ(r.menuShape, platform::MenuShape::full);
}

TEST(BrannockDescriptions, EveryParameterReachesOnlyItsOwnMemberThroughItsNamedControl) {
    epr::testing::expectControlsCarryTheirParameterNames<BrannockParameters>(brannockResources(),
                                                                             brannockParameters());
    // Component 1's intensity is shown read-only and never changes; the nuclear g fields are
    // hidden with the default model (BrannockExactModel gives them).
    epr::testing::expectEachParameterReachesOnlyItsMember<BrannockParameters, BrannockDialog>(
        brannockResources(), brannockParameters(),
        [] { return std::make_unique<BrannockDialog>(); },
        {"c1.relativeIntensity", "c1.metalNuclearG", "c2.metalNuclearG"});
}

TEST(BrannockPowderMenu, TheMenuEntrySetsTheOrientationAverageAndComputesAShownSpectrumAgain) {
    epr::testing::expectPowderMenuSetsTheAverage<BrannockParameters, BrannockDialog>(
        brannockResources(), brannockParameters(),
        [] { return std::make_unique<BrannockDialog>(); },
        [](const BrannockParameters& r) {
            const auto shown = r.simulatedTrace.first(1024);
            std::vector<float> values(shown.begin(), shown.end());
            return values;
        });
}

// The menu entry sets the model, shows the nuclear g fields only with the exact model and
// computes a shown spectrum again; its lines move to their true fields.
TEST_F(BrannockFixture, TheExactModelEntryShowsItsFieldsAndComputesAShownSpectrumAgain) {
    EXPECT_FALSE(host.isMenuChecked(kExactModelCommand));
    EXPECT_FALSE(host.isVisible(kMetalNuclearGEdit1));
    host.type(kMetalNuclearGEdit1, "1.5");
    host.finishTyping();
    EXPECT_EQ(component(1).metalNuclearG, 0.0f) << "a hidden field takes no input";

    smallGrid();
    host.enter(kMetalSpinEdit1, "1.5");
    host.enter(kMetalAZEdit1, "150");
    host.click(kComputeCommand);
    const std::vector<float> secondOrder(record().simulatedTrace.values.begin(),
                                         record().simulatedTrace.values.end());
    const int repaints = host.repaintRequests();
    host.menuCommand(kExactModelCommand);
    EXPECT_EQ(record().model, BrannockModel::exact);
    EXPECT_GT(host.repaintRequests(), repaints) << "the shown spectrum is computed again";
    EXPECT_NE(std::vector<float>(record().simulatedTrace.values.begin(),
                                 record().simulatedTrace.values.end()),
              secondOrder);
    EXPECT_EQ(brannockPlacement(record()), TracePlacement::onSweep);
    for (const int id : {kMetalNuclearGLabel, kMetalNuclearGEdit1, kMetalNuclearGEdit2}) {
        EXPECT_TRUE(host.isVisible(id)) << id;
    }
    host.enter(kMetalNuclearGEdit1, "1.5");
    EXPECT_EQ(component(1).metalNuclearG, 1.5f);

    host.menuCommand(kExactModelCommand);
    EXPECT_EQ(record().model, BrannockModel::secondOrder);
    EXPECT_EQ(brannockPlacement(record()), kBrannockPlacement);
    EXPECT_FALSE(host.isVisible(kMetalNuclearGEdit2));
    EXPECT_EQ(std::vector<float>(record().simulatedTrace.values.begin(),
                                 record().simulatedTrace.values.end()),
              secondOrder)
        << "back to the second-order spectrum, bit for bit";
}

}  // namespace
}  // namespace epr::hyperfine
