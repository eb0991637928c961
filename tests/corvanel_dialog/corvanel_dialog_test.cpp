#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/headless_host.hpp"
#include "radicals/corvanel_dialog.hpp"
#include "radicals/corvanel_parameters.hpp"
#include "radicals/corvanel_resources.hpp"
#include "radicals/radical_spectrum.hpp"
#include "shell/frame.hpp"
#include "tests/support/description_checks.hpp"
#include "tests/support/painted_polylines.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::radicals {
namespace {

using platform::CanvasCall;

// Corvanel on the headless host of a 1280 x 1024 screen under a 180-pixel dialog.
class CorvanelFixture : public ::testing::Test {
  protected:
    CorvanelFixture() : host(corvanelResources(), options()) {}
    static platform::HeadlessOptions options() {
        platform::HeadlessOptions o;
        o.dialogHeight = 180;
        return o;
    }
    void SetUp() override { host.start(dialog); }

    // This is the dialog's own record, not a copy, so a reference taken from it shows later
    // changes.
    CorvanelState& record() { return dialog.parameters(); }

    // The record as the kernel alone would compute it from the dialog's parameters.
    std::unique_ptr<CorvanelState> computedByTheKernel() {
        // The run writes its trace into this copy and leaves the dialog's trace for the
        // comparison.
        auto state = std::make_unique<CorvanelState>(record());
        radicalSpectrum(*state);
        return state;
    }

    using Polyline = epr::testing::PaintedPolyline;
    std::vector<Polyline> paintedPolylines() {
        return epr::testing::paintedPolylines(host.paint());
    }

    platform::HeadlessHost host;
    CorvanelDialog dialog;
};

// Every visible nucleus: its up-down, the read-only edit it writes, and its spin in the record.
struct Nucleus {
    int upDown;
    int edit;
    // A function gives the reference because a pointer to member cannot name one element of an
    // array. It also lets one table reach both twiceSpin and mixtureTwiceSpin.
    int& (*spin)(CorvanelState&);
};

template <std::size_t K>
int& componentOneSpin(CorvanelState& s) {
    return s.twiceSpin[K];
}
template <std::size_t M, std::size_t K>
int& mixtureSpin(CorvanelState& s) {
    return s.mixtureTwiceSpin[M][K];
}

// The eight nuclei of component 1 come first, then two for each of the three further components,
// in the order of the spins in the record.
const Nucleus kNuclei[] = {
    {1008, 1001, componentOneSpin<0>}, {1010, 1003, componentOneSpin<1>},
    {1012, 1005, componentOneSpin<2>}, {1014, 1007, componentOneSpin<3>},
    {1018, 1017, componentOneSpin<4>}, {1022, 1021, componentOneSpin<5>},
    {1026, 1025, componentOneSpin<6>}, {1030, 1029, componentOneSpin<7>},
    {1042, 1041, mixtureSpin<0, 0>},   {1044, 1043, mixtureSpin<0, 1>},
    {1046, 1045, mixtureSpin<1, 0>},   {1048, 1047, mixtureSpin<1, 1>},
    {1050, 1049, mixtureSpin<2, 0>},   {1052, 1051, mixtureSpin<2, 1>},
};

TEST_F(CorvanelFixture, StartsWithTheDefaultsShownAndNothingComputed) {
    // The texts end in a space, which is part of what these edits show. The spin edits added below
    // hold bare digits.
    std::vector<std::pair<int, std::string>> expected = {
        {1067, "9500.00 "}, {1068, "3300.00 "}, {1069, "3500.00 "}, {1062, "2.0000 "}};
    for (int id = 1063; id <= 1066; ++id) {
        expected.emplace_back(id, "2.0000 ");
    }
    for (int id = 1033; id <= 1040; ++id) {
        expected.emplace_back(id, "0.0000 ");
    }
    for (int id = 1053; id <= 1061; ++id) {
        expected.emplace_back(id, "0.0000 ");
    }
    for (const Nucleus& n : kNuclei) {
        expected.emplace_back(n.edit, "0");
        EXPECT_EQ(host.upDownPosition(n.upDown), 0) << n.upDown;
    }
    for (const auto& [id, text] : expected) {
        EXPECT_EQ(host.text(id), text) << "control " << id;
    }
    // The hidden n-times column holds 1 beside every spin and reaches no spin: nucleus 8, whose
    // edit 1029 follows the hidden 1027, starts at 0.
    for (const HiddenCounter& counter : kNTimesCounters) {
        // An up-down writes to its buddy, so a wrong link here would put the 1 into some other
        // edit.
        EXPECT_EQ(corvanelResources().control(counter.upDown)->buddy, counter.edit);
        EXPECT_FALSE(host.isVisible(counter.edit));
        EXPECT_FALSE(host.isVisible(counter.upDown));
        EXPECT_EQ(host.text(counter.edit), "1") << counter.edit;
        EXPECT_EQ(host.upDownPosition(counter.upDown), 1);
    }
    const CorvanelState& p = record();
    EXPECT_EQ(p.twiceSpin, (std::array<int, kMaxNuclei>{}));
    EXPECT_EQ(p.sweep.pointCount, 1024);
    EXPECT_EQ(p.sweep.fieldMin, 3300.0f);
    EXPECT_EQ(p.gValue[3], 2.0f);
    EXPECT_EQ(p.linewidth, 2.0f);
    EXPECT_EQ(p.simulatedTrace.amplitude, 0.0f);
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

TEST_F(CorvanelFixture, EnterComputesTheDefaultSingleLine) {
    // Repaints are counted from here, so the check does not depend on how many the start asked
    // for.
    const int repaints = host.repaintRequests();
    host.pressKey("Enter");
    EXPECT_EQ(host.repaintRequests(), repaints + 1);
    const SpectrumTrace& t = record().simulatedTrace;
    EXPECT_GT(t.amplitude, 0.0f);
    // One line at 0.714484 * 9500 / 2.0 = 3393.8 G: the derivative crosses zero at the
    // fractional point (3393.8 - 3300) / (200 / 1023) = 479.9.
    EXPECT_GT(t.point(479), 0.0f);
    // The sign changes from plus to minus with rising field, and the two points checked enclose
    // the crossing.
    EXPECT_LT(t.point(481), 0.0f);
    // The array counts from 0 and points are numbered from 1, hence the 1 added to the distance
    // below.
    const auto [low, high] = std::minmax_element(t.values.begin(), t.values.end());
    EXPECT_NEAR(*high - *low, 1.0f, 1e-6f);
    // Its maximum lies one standard deviation (2 G / 1.177 = 8.7 points) below the centre.
    EXPECT_EQ(std::distance(t.values.begin(), high) + 1, 471);
    EXPECT_EQ(t.values, computedByTheKernel()->simulatedTrace.values);
}

TEST_F(CorvanelFixture, EachUpDownShowsAndSetsItsOwnNucleusWithinZeroToNine) {
    for (const Nucleus& n : kNuclei) {
        SCOPED_TRACE(n.upDown);
        EXPECT_EQ(corvanelResources().control(n.upDown)->buddy, n.edit);
        // Each row runs from 0 to 3, to 4 and back to 3, then 3 + 20 is held at 9 and 9 - 30 at 0.
        host.stepUpDown(n.upDown, 3);
        EXPECT_EQ(host.text(n.edit), "3");
        EXPECT_EQ(n.spin(record()), 3);
        // The edit only shows the spin: typing into it changes nothing.
        host.type(n.edit, "5");
        EXPECT_EQ(host.text(n.edit), "3");
        EXPECT_EQ(n.spin(record()), 3);
        // The arrow keys step it too, with the focus on the edit or on the up-down.
        host.focus(n.edit);
        host.pressKey("Up");
        EXPECT_EQ(n.spin(record()), 4);
        host.focus(n.upDown);
        host.pressKey("Down");
        EXPECT_EQ(host.text(n.edit), "3");
        host.stepUpDown(n.upDown, 20);
        EXPECT_EQ(host.text(n.edit), "9");
        EXPECT_EQ(n.spin(record()), 9);
        host.stepUpDown(n.upDown, -30);
        EXPECT_EQ(host.text(n.edit), "0");
        EXPECT_EQ(n.spin(record()), 0);
        // Left at 1 so that a spin shared by two rows would show: the second row would start from
        // 1 and read 4 after its first three steps.
        host.stepUpDown(n.upDown, 1);
    }
    // Each nucleus kept the one step it was left at; the hidden counters are untouched.
    for (const Nucleus& n : kNuclei) {
        EXPECT_EQ(n.spin(record()), 1) << n.upDown;
    }
    for (const HiddenCounter& counter : kNTimesCounters) {
        EXPECT_EQ(host.text(counter.edit), "1");
    }
}

TEST_F(CorvanelFixture, SecondRadicalAddsItsLineOnlyWithAPositiveRatio) {
    host.click(kComputeCommand);
    // This is a copy: the computations below overwrite the trace in the record.
    const auto alone = record().simulatedTrace.values;

    // Ratio 0: component 2 is left out whatever its nuclei and g-value.
    host.stepUpDown(1042, 5);
    host.stepUpDown(1044, 2);
    host.type(1053, "10");
    host.type(kGValueEdits[1], "2.05");
    host.click(kComputeCommand);
    // Exact equality holds because a component that is left out adds nothing, not even rounding.
    EXPECT_EQ(record().simulatedTrace.values, alone);

    // Ratio 1 with its spins back at 0: a second single line at 0.714484 * 9500 / 2.05 =
    // 3310.9 G, at the fractional point 55.9.
    host.stepUpDown(1042, -5);
    host.stepUpDown(1044, -2);
    // The splitting of 10 typed before is still there but has no effect, since a nucleus of spin 0
    // splits nothing.
    host.type(kRatioEdits[0], "1");
    host.click(kComputeCommand);
    const SpectrumTrace& t = record().simulatedTrace;
    EXPECT_GT(t.point(55), 0.0f);
    EXPECT_LT(t.point(57), 0.0f);
    // Both lines equally high: the peak-to-peak of the sum is that of one line.
    const auto peak = [](std::span<const float> values, int from, int to) {
        // from and to are point numbers, both included, so 1 ... 200 covers the indices 0 ... 199.
        return *std::max_element(values.begin() + from - 1, values.begin() + to);
    };
    // The windows 1 ... 200 and 400 ... 600 hold one line each, at 55.9 and 479.9.
    EXPECT_NEAR(peak(t.values, 1, 200), peak(t.values, 400, 600), 5e-3f);
    EXPECT_NEAR(peak(t.values, 400, 600), peak(alone, 400, 600), 5e-3f);
    EXPECT_EQ(t.values, computedByTheKernel()->simulatedTrace.values);
}

TEST_F(CorvanelFixture, TypingWithoutComputingLeavesTheSpectrumAndThePicture) {
    host.click(kComputeCommand);
    const auto before = record().simulatedTrace.values;
    const int repaints = host.repaintRequests();
    // Each of these inputs would change the spectrum if it were computed again, so an unchanged
    // trace shows that it was not.
    host.type(kFrequencyEdit, "9200");
    host.type(kComponentOneNuclei[0].splittingEdit, "15");
    host.type(kLinewidthEdit, "0.5");
    host.stepUpDown(kComponentOneNuclei[0].spinUpDown, 2);
    EXPECT_EQ(record().sweep.frequency, 9200.0f);
    EXPECT_EQ(record().twiceSpin[0], 2);
    EXPECT_EQ(record().simulatedTrace.values, before);
    EXPECT_EQ(host.repaintRequests(), repaints);
}

TEST_F(CorvanelFixture, MeasuredFileOf500ValuesSetsThePointsOfTheNextComputation) {
    epr::testing::ScratchFolder scratch;
    const auto file = scratch.path() / "measured.txt";
    {
        // The stream lives in its own block, so that it is closed and the file complete before the
        // dialog reads it.
        std::ofstream out(file);
        for (int i = 0; i < 500; ++i) {
            // Ten teeth from 0 to 0.49 give the loaded trace a height, and so an amplitude above
            // 0.
            out << (i % 50) * 0.01 << "\n";
        }
    }
    // The answer must be waiting before the click, which opens the file dialog and takes it.
    host.queueFileAnswer(file.string());
    host.click(kGetExpFile);
    EXPECT_TRUE(host.tones().empty());
    EXPECT_EQ(record().sweep.pointCount, 500);
    EXPECT_GT(record().experimentalTrace.amplitude, 0.0f);

    host.click(kComputeCommand);
    const SpectrumTrace& t = record().simulatedTrace;
    // The same sweep on 500 points: the line's zero crossing moves to (93.8 / (200 / 499)) = 234.
    EXPECT_GT(t.point(233), 0.0f);
    EXPECT_LT(t.point(235), 0.0f);
    EXPECT_EQ(t.values, computedByTheKernel()->simulatedTrace.values);
    const auto lines = paintedPolylines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].pen.colour, (platform::Colour{255, 0, 0}));
    EXPECT_EQ(lines[2].pen.colour, (platform::Colour{0, 255, 0}));
    EXPECT_EQ(lines[1].points.size(), 500u);
    EXPECT_EQ(lines[2].points.size(), 500u);
}

TEST_F(CorvanelFixture, EightNucleiOfSpinNineHalvesTakeTheMergedPath) {
    // 10^8 lines: only the merged path gives them in a test's time.
    const float splittings[] = {3.1f, 2.7f, 1.3f, 0.9f, 0.51f, 0.33f, 0.21f, 0.17f};
    for (std::size_t k = 0; k < kMaxNuclei; ++k) {
        // The up-down counts twice the spin, so 9 is spin 9/2 with 10 orientations; eight such
        // nuclei give 10^8 combinations.
        host.stepUpDown(kComponentOneNuclei[k].spinUpDown, 9);
        host.type(kComponentOneNuclei[k].splittingEdit, std::to_string(splittings[k]));
    }
    host.click(kComputeCommand);
    // The copy is computed again with the merged path demanded. Equal values show that the
    // dialog's own run, which had the path chosen for it, gave the merged result.
    auto merged = std::make_unique<CorvanelState>(record());
    radicalSpectrum(*merged, {.path = MultipletPath::merged});
    // Without this check two traces of zeros would count as equal.
    EXPECT_GT(record().simulatedTrace.amplitude, 0.0f);
    EXPECT_EQ(record().simulatedTrace.values, merged->simulatedTrace.values);
}

TEST_F(CorvanelFixture, InfoShowsTheAboutBoxAndEscapeEndsWithZero) {
    host.click(kInfoCommand);
    EXPECT_EQ(host.aboutBoxesShown(), 1);
    EXPECT_EQ(host.aboutLabels().at(1002), "Application:  Corvanel");
    EXPECT_EQ(host.aboutLabels().at(1003), "V 1.0 (2009)");
    host.pressKey("Escape");
    EXPECT_FALSE(host.running());
    EXPECT_EQ(host.exitCode(), 0);
}

TEST(CorvanelDescriptions, EveryParameterReachesOnlyItsOwnMemberThroughItsNamedControl) {
    epr::testing::expectControlsCarryTheirParameterNames<CorvanelState>(corvanelResources(),
                                                                        corvanelParameters());
    // A factory is passed instead of a dialog, so that the check can start from a new one with
    // untouched defaults.
    epr::testing::expectEachParameterReachesOnlyItsMember<CorvanelState, CorvanelDialog>(
        corvanelResources(), corvanelParameters(),
        [] { return std::make_unique<CorvanelDialog>(); });
}

}  // namespace
}  // namespace epr::radicals
