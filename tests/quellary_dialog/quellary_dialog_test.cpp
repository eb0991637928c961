#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless_host.hpp"
#include "rhombogram/quellary_dialog.hpp"
#include "rhombogram/quellary_parameters.hpp"
#include "rhombogram/quellary_resources.hpp"
#include "shell/frame.hpp"
#include "shell/model_menu.hpp"
#include "shell/powder_menu.hpp"
#include "tests/support/description_checks.hpp"
#include "tests/support/painted_polylines.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::rhombogram {
namespace {

using platform::CanvasCall;

constexpr const char* kUnsetRow = "******     ******     ****** ";

// Quellary on the headless host of a 1280 x 1024 screen.
class QuellaryFixture : public ::testing::Test {
  protected:
    QuellaryFixture() : host(quellaryResources()) {}
    void SetUp() override { host.start(dialog); }

    QuellaryState& record() { return dialog.parameters(); }
    std::string row(int k) const { return host.text(kFirstGRowDisplay + k - 1); }
    // A small grid keeps the computations of the tests short.
    void smallGrid() { host.type(kStepZEdit, "12"); }

    // The points of every polyline painted in `colour`.
    std::vector<std::vector<CanvasCall>> tracesOf(platform::Colour colour) {
        std::vector<std::vector<CanvasCall>> lines;
        for (auto& line : epr::testing::paintedPolylines(host.paint())) {
            if (line.pen.colour == colour) {
                lines.push_back(std::move(line.points));
            }
        }
        return lines;
    }

    platform::HeadlessHost host;
    QuellaryDialog dialog;
};

TEST_F(QuellaryFixture, StartsWithEveryStartTextAndTheGValuesOfThreeHalves) {
    const std::pair<int, const char*> expected[] = {
        {kFieldMinEdit, "0. "},
        {kFieldMaxEdit, "5000. "},
        {kFrequencyEdit, "9400. "},
        {kRhombicityDisplay, "0.000 "},
        {kStepBuddyEdit, "0"},
        {kStandardDeviationEdit, "50 "},
        {kDistributionStepsEdit, "51 "},
        {kLinewidthEdit, "15.0 "},
        {kGRealEdit, "2.00 "},
        {kStepZEdit, "200 "},
        {kStepXYEdit, "40 "},
        {kBlowUpEdit, "1.00 "},
        {kAmplitudeDisplay, ""},
        // Six blanks between two values below 10; asterisks in the rows S = 3/2 lacks.
        {kFirstGRowDisplay, "2.000      4.000      4.000 "},
        {kFirstGRowDisplay + 1, "6.000      0.000      0.000 "},
        {kFirstGRowDisplay + 2, kUnsetRow},
        {kFirstGRowDisplay + 3, kUnsetRow},
        {kFirstGRowDisplay + 4, kUnsetRow},
    };
    for (const auto& [id, text] : expected) {
        EXPECT_EQ(host.text(id), text) << "control " << id;
    }
    EXPECT_TRUE(host.isChecked(kSpin3Radio));
    EXPECT_TRUE(host.isChecked(kRelativeRadio));
    EXPECT_FALSE(host.isChecked(kSpin5Radio) || host.isChecked(kAbsoluteRadio));
    EXPECT_EQ(host.upDownPosition(kRhombicityUpDown), 0);
    EXPECT_EQ(record().twoS, 3);
    EXPECT_EQ(record().spreadPercent, 5.0f);
    EXPECT_EQ(record().sweep.pointCount, 1024);
    // The hidden controls exist and stay hidden; the line table is built, nothing computed.
    for (const int id : {kStepBuddyEdit, 1030, 1035, 1036, 501}) {
        EXPECT_TRUE(host.hasControl(id)) << id;
        EXPECT_FALSE(host.isVisible(id)) << id;
    }
    EXPECT_TRUE(record().lineTable.isBuilt());
    EXPECT_TRUE(std::all_of(record().simulatedTrace.values.begin(),
                            record().simulatedTrace.values.end(), [](float v) { return v == 0; }));
    EXPECT_TRUE(host.tones().empty());

    epr::testing::expectControlsCarryTheirParameterNames<QuellaryState>(quellaryResources(),
                                                                        quellaryParameters());
    // The up-down's step sets E/D as well, which is what it is for.
    epr::testing::expectEachParameterReachesOnlyItsMember<QuellaryState, QuellaryDialog>(
        quellaryResources(), quellaryParameters(),
        [] { return std::make_unique<QuellaryDialog>(); },
        {"rhombicityStep", "dValue", "temperature"});
}

// The model's menu entry shows the "Boltzmann" group and reads it, and hides it again; the
// g-value rows follow the model's D at once, the spectrum at its next computation.
TEST_F(QuellaryFixture, TheExactModelShowsAndReadsTheBoltzmannGroupAndHidesItAgain) {
    const int group[] = {kBoltzmannGroup, kDValueLabel, kDValueEdit, kTemperatureLabel,
                         kTemperatureEdit};
    host.type(kDValueEdit, "0.1");
    host.finishTyping();
    EXPECT_EQ(record().exactD, kExactStartD) << "hidden, the field takes no input";
    host.click(kSpin5Radio);
    const std::string effectiveRow = row(1);
    const SpectrumTrace effective = record().simulatedTrace;

    host.menuCommand(kExactModelCommand);
    EXPECT_TRUE(host.isMenuChecked(kExactModelCommand));
    for (const int id : group) {
        EXPECT_TRUE(host.isVisible(id)) << id;
    }
    EXPECT_EQ(host.text(kDValueEdit), "1.0000 ");
    EXPECT_EQ(host.text(kTemperatureEdit), "0.000 ");
    host.enter(kDValueEdit, "0.2");
    host.enter(kTemperatureEdit, "4");
    EXPECT_EQ(record().exactD, 0.2f);
    EXPECT_EQ(record().temperature, 4.0f);
    EXPECT_NE(row(1), effectiveRow) << "D = 0.2 cm-1 is not far above h nu";
    EXPECT_EQ(record().simulatedTrace.values, effective.values);
    host.enter(kTemperatureEdit, "-1");
    EXPECT_EQ(record().temperature, 4.0f) << "refused, the temperature kept";
    host.enter(kDValueEdit, "100");
    EXPECT_EQ(row(1), effectiveRow) << "at D = 100 cm-1 the exact rows are the effective ones";

    host.menuCommand(kExactModelCommand);
    EXPECT_EQ(record().model, QuellaryModel::effective);
    for (const int id : group) {
        EXPECT_FALSE(host.isVisible(id)) << id;
    }
}

TEST_F(QuellaryFixture, UpDownStepsRhombicityToOneThirdAndRewritesOnlyTheRows) {
    smallGrid();
    host.click(kUpdateSpectrum);
    const SpectrumTrace spectrum = record().simulatedTrace;
    const int repaints = host.repaintRequests();

    host.stepUpDown(kRhombicityUpDown, 333);
    EXPECT_EQ(host.text(kRhombicityDisplay), "0.333 ");
    EXPECT_EQ(record().rhombicity, 0.333f);
    host.stepUpDown(kRhombicityUpDown, 1);
    EXPECT_EQ(host.text(kRhombicityDisplay), "0.3333 ");
    EXPECT_EQ(record().rhombicity, kMaxRhombicity);
    EXPECT_EQ(row(1), "1.464      5.464      2.000 ");
    EXPECT_EQ(row(2), "5.464      1.464      2.000 ");
    EXPECT_EQ(row(3), kUnsetRow);
    // It stops at 334 and at 0.
    host.stepUpDown(kRhombicityUpDown, 1);
    EXPECT_EQ(host.upDownPosition(kRhombicityUpDown), kLastRhombicityStep);
    EXPECT_EQ(record().rhombicity, kMaxRhombicity);
    host.stepUpDown(kRhombicityUpDown, -400);
    EXPECT_EQ(host.upDownPosition(kRhombicityUpDown), 0);
    EXPECT_EQ(host.text(kRhombicityDisplay), "0.000 ");
    EXPECT_EQ(row(1), "2.000      4.000      4.000 ");

    // The arrow keys step it once it has the focus, though its buddy is hidden.
    host.focus(kRhombicityUpDown);
    host.pressKey("Up");
    EXPECT_EQ(host.text(kRhombicityDisplay), "0.001 ");
    EXPECT_NE(row(1), "2.000      4.000      4.000 ");
    host.pressKey("Down");
    EXPECT_EQ(host.text(kRhombicityDisplay), "0.000 ");

    EXPECT_EQ(record().simulatedTrace.values, spectrum.values);
    EXPECT_EQ(host.repaintRequests(), repaints);
}

TEST_F(QuellaryFixture, ChoosingASpinShowsItsRowsAndComputesAgainOnEveryClick) {
    smallGrid();
    host.stepUpDown(kRhombicityUpDown, kLastRhombicityStep);
    const int repaints = host.repaintRequests();
    EXPECT_TRUE(host.click(kSpin5Radio));
    EXPECT_EQ(record().twoS, 5);
    EXPECT_FALSE(host.isChecked(kSpin3Radio));
    EXPECT_EQ(row(1), "0.607      9.678      0.857 ");
    EXPECT_EQ(row(2), "4.286      4.286      4.286 ");
    EXPECT_EQ(row(3), "9.678      0.607      0.857 ");
    EXPECT_EQ(row(4), kUnsetRow);
    EXPECT_EQ(row(5), kUnsetRow);
    EXPECT_EQ(host.repaintRequests(), repaints + 1);
    EXPECT_GT(record().simulatedTrace.amplitude, 0.0f);
    const SpectrumTrace first = record().simulatedTrace;

    host.type(kLinewidthEdit, "40");  // read, nothing recomputed
    EXPECT_EQ(record().simulatedTrace.values, first.values);
    host.click(kSpin5Radio);
    EXPECT_EQ(host.repaintRequests(), repaints + 2);
    EXPECT_NE(record().simulatedTrace.values, first.values);
}

TEST_F(QuellaryFixture, GRealRewritesTheRowsButNotTheSpectrum) {
    smallGrid();
    host.click(kUpdateSpectrum);
    const SpectrumTrace spectrum = record().simulatedTrace;
    const int repaints = host.repaintRequests();
    host.enter(kGRealEdit, "1.0");
    EXPECT_EQ(row(1), "1.000      2.000      2.000 ");
    EXPECT_EQ(row(2), "3.000      0.000      0.000 ");
    EXPECT_EQ(record().simulatedTrace.values, spectrum.values);
    EXPECT_EQ(host.repaintRequests(), repaints);
}

TEST_F(QuellaryFixture, StepCountIsMadeOddAndAtLeastThreeAndTheBarRunsOverIt) {
    const std::pair<const char*, int> cases[] = {
        {"50", 51}, {"2", 3}, {"-4", 3}, {"abc", 3}, {"12.5", 3}, {"", 3}, {"7 ", 7},
    };
    for (const auto& [typed, steps] : cases) {
        host.enter(kDistributionStepsEdit, typed);
        EXPECT_EQ(record().distributionSteps, steps) << '"' << typed << '"';
        EXPECT_EQ(host.text(kDistributionStepsEdit), typed);  // the text stays as typed
    }
    // Beyond four digits the count typed before stays.
    host.enter(kDistributionStepsEdit, "20000");
    EXPECT_EQ(record().distributionSteps, 7);

    host.enter(kStepZEdit, "6");
    host.enter(kDistributionStepsEdit, "4");
    host.click(kDistributedSpectrum);
    EXPECT_EQ(host.progressHistory(kDistributionProgress), (std::vector<int>{1, 1, 2, 3, 4, 5}));
}

TEST_F(QuellaryFixture, StandardDeviationSpreadsByItsMagnitude) {
    host.enter(kStandardDeviationEdit, "-50");
    EXPECT_EQ(record().standardDeviation, -50);
    EXPECT_EQ(record().spreadPercent, 5.0f);
    host.enter(kStandardDeviationEdit, "15 ");
    EXPECT_EQ(record().spreadPercent, 1.5f);
    host.enter(kStandardDeviationEdit, "1e2");
    EXPECT_EQ(record().spreadPercent, 0.0f);

    // Both signs give the same distributed spectrum.
    host.enter(kStepZEdit, "8");
    host.enter(kDistributionStepsEdit, "5");
    host.stepUpDown(kRhombicityUpDown, 100);
    host.enter(kStandardDeviationEdit, "50");
    host.click(kDistributedSpectrum);
    const SpectrumTrace positive = record().simulatedTrace;
    host.enter(kStandardDeviationEdit, "-50");
    host.click(kDistributedSpectrum);
    EXPECT_EQ(record().simulatedTrace.values, positive.values);
}

TEST_F(QuellaryFixture, DistributedSpectrumShowsItsAmplitudeInExponentForm) {
    host.type(kStepZEdit, "10");
    host.type(kDistributionStepsEdit, "5");
    host.stepUpDown(kRhombicityUpDown, 100);
    const std::string rows = row(1);
    const int repaints = host.repaintRequests();
    host.click(kDistributedSpectrum);
    EXPECT_EQ(host.repaintRequests(), repaints + 1);
    const std::string shown = host.text(kAmplitudeDisplay);
    EXPECT_TRUE(std::regex_match(shown, std::regex(R"(0\.\d\d\dE[+-]\d\d )"))) << shown;
    EXPECT_NEAR(std::stod(shown), record().amplitude, 0.0005 * record().amplitude);
    EXPECT_EQ(row(1), rows);  // the table belongs to the dialog's E/D again
}

TEST_F(QuellaryFixture, AShortExperimentalFileIsDrawnWithoutAStaleTailAndSavingKeepsAllPoints) {
    epr::testing::ScratchFolder scratch;
    const auto write = [&](const std::string& name, int n) {
        std::ofstream out(scratch.path() / name);
        for (int i = 0; i < n; ++i) {
            out << (i % 40) << "\n";
        }
        return (scratch.path() / name).string();
    };
    host.queueFileAnswer(write("long.txt", 1024));
    host.click(kGetExpFile);
    host.queueFileAnswer(write("short.txt", 500));
    host.click(kGetExpFile);
    EXPECT_EQ(record().sweep.pointCount, 500);

    const auto green = tracesOf(kExperimentalColour);
    ASSERT_EQ(green.size(), 1u);
    ASSERT_EQ(green[0].size(), 1024u);  // one move and 1023 lines over the whole sweep
    for (std::size_t i = 500; i < green[0].size(); ++i) {
        EXPECT_EQ(green[0][i].y, dialog.plotFrame().zeroLine) << "point " << i + 1;
    }

    smallGrid();
    host.click(kUpdateSpectrum);
    host.queueFileAnswer((scratch.path() / "sim.txt").string());
    host.click(kSaveSimFile);
    std::ifstream saved(scratch.path() / "sim.txt");
    const auto lines =
        std::count(std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>(), '\n');
    EXPECT_EQ(lines, 1024);
}

TEST_F(QuellaryFixture, TheConvergedEntryChecksAndSetsTheAverageForTheNextSpectrum) {
    EXPECT_FALSE(host.isMenuChecked(kConvergedPowderCommand));
    smallGrid();
    host.click(kUpdateSpectrum);
    const SpectrumTrace onTheGrid = record().simulatedTrace;
    host.menuCommand(kConvergedPowderCommand);
    EXPECT_TRUE(host.isMenuChecked(kConvergedPowderCommand));
    EXPECT_EQ(record().powderAverage, PowderAverage::converged);
    EXPECT_EQ(record().simulatedTrace.values, onTheGrid.values);  // until the next computation
    host.click(kUpdateSpectrum);
    EXPECT_GT(record().simulatedTrace.amplitude, 0.0f);
    EXPECT_NE(record().simulatedTrace.values, onTheGrid.values);
    host.menuCommand(kConvergedPowderCommand);
    EXPECT_EQ(record().powderAverage, PowderAverage::original);
}

// "Distributed Spectrum" pressed again while the steps run stops them: the spectrum shown
// before stays, and the status line says so.
TEST_F(QuellaryFixture, DistributedSpectrumPressedAgainStopsItAndKeepsTheSpectrumShown) {
    smallGrid();
    host.click(kUpdateSpectrum);
    const SpectrumTrace before = record().simulatedTrace;
    host.enter(kDistributionStepsEdit, "21");
    Progress watcher;
    std::vector<int> reached;
    watcher.reach = [&](int, int step) {
        reached.push_back(step);
        if (step == 4) {
            host.click(kDistributedSpectrum);
        }
    };
    dialog.watchProgress(watcher);
    host.click(kDistributedSpectrum);
    EXPECT_FALSE(dialog.distributedRunning());
    EXPECT_EQ(reached, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(record().simulatedTrace.values, before.values);
    EXPECT_EQ(record().simulatedTrace.amplitude, before.amplitude);
    EXPECT_NE(host.statusText().find("stopped"), std::string::npos) << host.statusText();

    // The next press runs the whole distribution.
    reached.clear();
    dialog.watchProgress({});
    host.click(kDistributedSpectrum);
    EXPECT_GT(record().amplitude, 0.0f);
    EXPECT_EQ(host.progressPosition(kDistributionProgress), 21);
}

TEST_F(QuellaryFixture, EnterUpdatesTheSpectrumAndQuitEndsTheProgram) {
    smallGrid();
    const int repaints = host.repaintRequests();
    host.pressKey("Enter");
    EXPECT_EQ(host.repaintRequests(), repaints + 1);
    EXPECT_GT(record().simulatedTrace.amplitude, 0.0f);
    const auto red = tracesOf(kSimulatedColour);
    ASSERT_EQ(red.size(), 1u);
    EXPECT_EQ(red[0].size(), 1024u);

    EXPECT_TRUE(host.click(kQuitCommand));
    EXPECT_FALSE(host.running());
    EXPECT_EQ(host.exitCode(), 0);
}

}  // namespace
}  // namespace epr::rhombogram
