// "Get Exp File" of a spectrometer's file: its axis and frequency go into the sweep fields.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pellion_fixture.hpp"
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
