// "Get Exp File" of a spectrometer's file: its axis and frequency go into the sweep fields.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pellion_fixture.hpp"
#include "shell/field_axis_table.hpp"
#include "shell/plot.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::rhombic {
namespace {

using testing::PellionFixture;

const std::string kMeasured = EPR_TEST_DATA_DIR "/measured/";

class PellionMeasured : public PellionFixture {
  protected:
    void getExpFile(const std::string& path) {
        host.queueFileAnswer(path);
        host.click(kGetExpFile);
    }
    void expectSweep(const char* fieldMin, const char* fieldMax, const char* frequency) {
        EXPECT_EQ(host.text(kFieldMinEdit), fieldMin);
        EXPECT_EQ(host.text(kFieldMaxEdit), fieldMax);
        EXPECT_EQ(host.text(kFrequencyEdit), frequency);
    }
};

TEST_F(PellionMeasured, ABes3tFileFillsTheSweepFieldsAndTheRecordFollows) {
    getExpFile(kMeasured + "strong1.dsc");
    EXPECT_TRUE(host.tones().empty());
    EXPECT_EQ(record().sweep.pointCount, 1024);
    EXPECT_GT(record().experimentalTrace.amplitude, 0.0f);
    expectSweep("3375.00 ", "3425.00 ", "9586.67 ");
    EXPECT_FLOAT_EQ(record().sweep.fieldMin, 3375.0f);
    EXPECT_FLOAT_EQ(record().sweep.fieldMax, 3425.0f);
    EXPECT_FLOAT_EQ(record().sweep.frequency, 9586.67f);

    // The user may change them as any field; the next file without a frequency (its text twin)
    // leaves the typed frequency.
    host.type(kFrequencyEdit, "9400");
    getExpFile(kMeasured + "strong1.txt");
    expectSweep("3375.00 ", "3425.00 ", "9400");
    EXPECT_FLOAT_EQ(record().sweep.frequency, 9400.0f);
}

TEST_F(PellionMeasured, OneValuePerLineLeavesTheSweepAndARefusedFileChangesNothing) {
    epr::testing::ScratchFolder scratch;
    std::string values;
    for (int i = 0; i < 300; ++i) {
        values += std::to_string(i % 9) + "\n";
    }
    const auto oneValue = scratch.path() / "one.txt";
    std::ofstream(oneValue) << values;
    getExpFile(oneValue.string());
    EXPECT_EQ(record().sweep.pointCount, 300);
    expectSweep("2400.00 ", "4400.00 ", "9500.00 ");

    // A descriptor without its data file: the tone, and the fields and the trace stay.
    std::filesystem::copy_file(kMeasured + "strong1.dsc", scratch.path() / "alone.dsc");
    getExpFile((scratch.path() / "alone.dsc").string());
    ASSERT_EQ(host.tones().size(), 1u);
    EXPECT_EQ(record().sweep.pointCount, 300);
    expectSweep("2400.00 ", "4400.00 ", "9500.00 ");
}

// Each trace keeps the sweep it was computed or read on: the labels follow the simulation once
// one is shown, a measured file with its own field axis is drawn, read out and stored at its
// fields, and a legend names the two traces.
TEST_F(PellionMeasured, EachTraceKeepsItsOwnSweepAndTheLegendNamesThem) {
    getExpFile(kMeasured + "strong1.dsc");  // 3375 ... 3425 G
    ASSERT_GT(record().experimentalTrace.amplitude, 0.0f);
    EXPECT_NEAR(dialog.scene().shownAxis().first, 3375.0, 0.2);  // a step in at most
    host.click(kComputeCommand);

    // A typed B-min: the labels stay on the drawn simulation's sweep until it is computed again.
    host.enter(kFieldMinEdit, "3300");
    EXPECT_NEAR(dialog.scene().shownAxis().first, 3375.0, 0.2);  // a step in at most
    host.click(kComputeCommand);
    EXPECT_NEAR(dialog.scene().shownAxis().first, 3300.0, 0.2);

    // The measured trace begins where 3375 G lies on the 3300 ... 3425 G plot and ends at its
    // right edge; the simulation spans the plot.
    const auto lines = paintedPolylines();
    const auto measured = std::find_if(lines.begin(), lines.end(), [](const auto& line) {
        return line.pen.colour == kExperimentalColour;
    });
    ASSERT_NE(measured, lines.end());
    const int width = dialog.plotFrame().screenWidth - 1;
    EXPECT_NEAR(measured->points.front().x, width * 75.0 / 125.0, 2.0);
    EXPECT_NEAR(measured->points.back().x, width, 1.0);

    // Stored with its own field column beside it, from the first row.
    const AxisTableText stored = axisTableText(dialog.axisTable());
    ASSERT_EQ(stored.refusal, AxisTableRefusal::none);
    EXPECT_EQ(stored.text.substr(0, stored.text.find('\n')),
              "field_G\tsimulated\tmeasured_field_G\tmeasured");
    std::istringstream rows(stored.text);
    std::string heading, first;
    std::getline(rows, heading);
    std::getline(rows, first);
    EXPECT_EQ(first.substr(0, 6), "3300.1") << first;
    EXPECT_NE(first.find("\t3375"), std::string::npos) << first;

    // The legend: a key in each trace's colour with its name.
    std::vector<std::string> names;
    for (const auto& line : epr::testing::paintedPolylines(host.paint(), true)) {
        if (epr::testing::isLegendKey(line)) {
            names.push_back(line.points.back().text);
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"simulated", "measured"}));
}

TEST_F(PellionMeasured, AnAxisTheFieldsCannotShowIsLeftOutAndTheStatusLineSaysSo) {
    // 200000 G shows as asterisks in an 8-character field: the record would not follow.
    epr::testing::ScratchFolder scratch;
    std::string wide;
    for (int i = 0; i < 30; ++i) {
        wide += std::to_string(200000 + 10 * i) + "\t" + std::to_string(i % 5) + "\n";
    }
    const auto path = scratch.path() / "wide.txt";
    std::ofstream(path) << wide;
    getExpFile(path.string());
    EXPECT_TRUE(host.tones().empty());
    EXPECT_EQ(record().sweep.pointCount, 30);
    expectSweep("2400.00 ", "4400.00 ", "9500.00 ");
    EXPECT_NE(host.statusText().find("does not show in the sweep fields"), std::string::npos)
        << host.statusText();

    getExpFile(EPR_TEST_DATA_DIR "/readers/zero_width.DSC");
    expectSweep("2400.00 ", "4400.00 ", "9500.00 ");
    EXPECT_NE(host.statusText().find("has no width"), std::string::npos) << host.statusText();
}

}  // namespace
}  // namespace epr::rhombic
