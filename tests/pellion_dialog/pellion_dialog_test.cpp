#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "pellion_fixture.hpp"
#include "rhombic/pellion_parameters.hpp"
#include "shell/frame.hpp"
#include "tests/support/description_checks.hpp"
#include "tests/support/powder_menu_checks.hpp"

namespace epr::rhombic {
namespace {

using testing::PellionFixture;

TEST_F(PellionFixture, StartsWithTheDefaultsShownAndNothingComputed) {
    const std::pair<int, const char*> expected[] = {
        {1000, "2400.00 "}, {1001, "4400.00 "}, {1002, "9500.00 "}, {1003, "2.0500 "},
        {1004, "1.9400 "},  {1005, "1.9000 "},  {1006, "15.00 "},   {1007, "15.00 "},
        {1008, "15.00 "},   {1009, "40 "},      {1010, "10 "},
    };
    for (const auto& [id, text] : expected) {
        EXPECT_EQ(host.text(id), text) << "control " << id;
    }
    EXPECT_EQ(record().sweep.pointCount, 1024);
    EXPECT_FLOAT_EQ(record().gY, 1.94f);
    EXPECT_EQ(record().thetaSteps, 40);
    EXPECT_FALSE(dialog.abortRequested());
    EXPECT_EQ(dialog.plotFrame().zeroLine, 550);
    EXPECT_EQ(dialog.fileDialogSettings().filterDescription, "bio EPR data files (*.*)");
    EXPECT_TRUE(host.tones().empty());
    EXPECT_TRUE(host.hasControl(kAbort));
    EXPECT_FALSE(host.isVisible(kAbort));

    // Blue ticks, a flat red line along the zero line, no green trace.
    const auto lines = paintedPolylines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].pen.colour, (platform::Colour{0, 0, 255}));
    EXPECT_EQ(lines[1].pen, (platform::Pen{{255, 0, 0}, 2, platform::PenStyle::solid}));
    ASSERT_EQ(lines[1].points.size(), 1024u);
    for (const auto& point : lines[1].points) {
        EXPECT_EQ(point.y, 550);
    }
    EXPECT_EQ(lines[1].points.back().x, 1279);
}

TEST_F(PellionFixture, EveryCommittedEditRereadsItsFieldButOnlyCommandOneComputes) {
    // Typed text is read when the person leaves the field, not while typing.
    host.type(kThetaStepsEdit, "20");
    EXPECT_EQ(record().thetaSteps, 40);
    host.finishTyping();
    EXPECT_EQ(record().thetaSteps, 20);
    host.enter(kThetaStepsEdit, "");  // not a number: the previous value stays
    EXPECT_EQ(record().thetaSteps, 20);
    host.enter(kPhiStepsEdit, "6.9");
    EXPECT_EQ(record().phiSteps, 6);
    host.enter(kPhiStepsEdit, "1e20");  // beyond any count: the previous value stays
    EXPECT_EQ(record().phiSteps, 6);
    host.enter(kGZEdit, "2,25");
    EXPECT_FLOAT_EQ(record().gZ, 2.0f);
    host.enter(kFieldMinEdit, "1.5D3");
    EXPECT_FLOAT_EQ(record().sweep.fieldMin, 1500.0f);
    // A focus notification re-reads too, whatever its kind.
    host.setText(kWidthXEdit, "7");
    dialog.command(host, kWidthXEdit, platform::Notification::focusOut);
    EXPECT_FLOAT_EQ(record().widthX, 7.0f);
    EXPECT_EQ(record().simulatedTrace.amplitude, 0.0f);
    EXPECT_EQ(host.repaintRequests(), 0);

    host.click(kComputeCommand);
    EXPECT_EQ(host.repaintRequests(), 1);

    // The same spectrum as the kernel gives for those parameters.
    auto expected = std::make_unique<PowderParameters>();
    expected->sweep.fieldMin = 1500.0f;
    expected->gZ = 2.0f;
    expected->widthX = 7.0f;
    expected->thetaSteps = 20;
    expected->phiSteps = 6;
    simulateRhombicPowder(*expected, expected->simulatedTrace);
    for (int i = 1; i <= 1024; ++i) {
        ASSERT_EQ(record().simulatedTrace.point(i), expected->simulatedTrace.point(i)) << i;
    }
}

TEST_F(PellionFixture, UpdateSimulationGivesTheNormalisedPowderShapeAndRepaints) {
    host.pressKey("Enter");  // the default button, not the hidden abort button
    EXPECT_FALSE(dialog.abortRequested());
    EXPECT_EQ(host.repaintRequests(), 1);
    const auto trace = record().simulatedTrace.first(1024);
    const auto [low, high] = std::minmax_element(trace.begin(), trace.end());
    EXPECT_NEAR(*high - *low, 1.0f, 1e-5f);
    // The strongest swing lies between the turning points near 3311 and 3572 gauss.
    const float step = 2000.0f / 1023.0f;
    const float fieldOfMax = 2400.0f + step * static_cast<float>(high - trace.begin());
    EXPECT_GT(fieldOfMax, 3250.0f);
    EXPECT_LT(fieldOfMax, 3600.0f);
    const auto lines = paintedPolylines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].points[1].y, traceY(dialog.plotFrame(), record().simulatedTrace.point(2)));
}

TEST_F(PellionFixture, AbortButtonIsHiddenItsCommandEndsTheNextSimulation) {
    EXPECT_FALSE(host.click(kAbort));
    EXPECT_FALSE(dialog.abortRequested());
    dialog.command(host, kAbort, platform::Notification::clicked);
    EXPECT_TRUE(dialog.abortRequested());
    host.click(kComputeCommand);
    EXPECT_EQ(testing::abortsSeen, 1);
}

TEST(PellionDialogDeathTest, WithoutAHandlerTheAbortedSimulationEndsTheProcessWithZero) {
    EXPECT_EXIT(
        {
            platform::HeadlessHost host(pellionResources());
            PellionDialog dialog;
            host.start(dialog);
            dialog.command(host, kAbort, platform::Notification::clicked);
            host.click(kComputeCommand);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(PellionFixture, InfoShowsTheAboutBoxFromTheVersionBlockThenRepaints) {
    host.click(kInfoCommand);
    EXPECT_EQ(host.aboutBoxesShown(), 1);
    EXPECT_EQ(host.repaintRequests(), 1);
    EXPECT_EQ(host.aboutLabels().at(1001), "Bio-EPR Suite");
    EXPECT_EQ(host.aboutLabels().at(1002), "Pellion");
    EXPECT_EQ(host.aboutLabels().at(1003), "V 1.0 (2009)");
    EXPECT_TRUE(host.running());
}

TEST_F(PellionFixture, QuitEscapeAndTheCloseBoxEndWithZeroAcceleratorsDoNothing) {
    host.pressKey("F1");
    host.pressKey("Alt+?");
    EXPECT_TRUE(host.running());
    host.pressKey("Escape");
    EXPECT_EQ(host.exitCode(), 0);
}

TEST(PellionResources, EveryParameterFieldCarriesItsRecordName) {
    const auto& resources = pellionResources();
    const std::pair<const char*, int> fields[] = {
        {"fieldMin", 1000}, {"fieldMax", 1001},   {"frequency", 1002}, {"gZ", 1003},
        {"gY", 1004},       {"gX", 1005},         {"widthZ", 1006},    {"widthY", 1007},
        {"widthX", 1008},   {"thetaSteps", 1009}, {"phiSteps", 1010},
    };
    for (const auto& [name, id] : fields) {
        EXPECT_EQ(resources.controlForField(name), id) << name;
    }
    EXPECT_EQ(resources.dialog.width, 848);
    EXPECT_EQ(resources.dialog.height, 104);
    EXPECT_EQ(resources.control(kComputeCommand)->caption, "Update Simulation");
    EXPECT_TRUE(resources.control(kAbort)->has(platform::style::hidden));
}

TEST(PellionDescriptions, EveryParameterReachesOnlyItsOwnMemberThroughItsNamedControl) {
    epr::testing::expectControlsCarryTheirParameterNames<PowderParameters>(pellionResources(),
                                                                           pellionParameters());
    epr::testing::expectEachParameterReachesOnlyItsMember<PowderParameters, PellionDialog>(
        pellionResources(), pellionParameters(),
        [] { return std::make_unique<PellionDialog>(testing::countAbort); });
}

TEST(PellionPowderMenu, TheMenuEntrySetsTheOrientationAverageAndComputesAShownSpectrumAgain) {
    epr::testing::expectPowderMenuSetsTheAverage<PowderParameters, PellionDialog>(
        pellionResources(), pellionParameters(),
        [] { return std::make_unique<PellionDialog>(testing::countAbort); },
        [](const PowderParameters& r) {
            const auto shown = r.simulatedTrace.first(1024);
            std::vector<float> values(shown.begin(), shown.end());
            return values;
        });
}

}  // namespace
}  // namespace epr::rhombic
