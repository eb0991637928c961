// A spectrometer's file as the master file: read whole, whatever the text modes say.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "converter/conversion_commands.hpp"
#include "converter/master_file.hpp"

namespace epr::converter {
namespace {

const std::string kMeasured = EPR_TEST_DATA_DIR "/measured/";

std::unique_ptr<ConverterState> converted(const std::string& file, int skipLines, int twoColumn) {
    auto state = std::make_unique<ConverterState>();
    state->skipLines = skipLines;
    state->twoColumn = twoColumn;
    EXPECT_EQ(readMasterHead(*state, kMeasured + file), ConverterRefusal::none);
    state->masterOpen = true;
    EXPECT_EQ(executeConversion(*state), ConverterRefusal::none);
    return state;
}

TEST(MeasuredMaster, SpectrometerFilesConvertAsTheirTextTwinInTwoColumnMode) {
    for (const char* name : {"strong1", "SAMPLE2"}) {
        SCOPED_TRACE(name);
        const std::string file = std::string(name) + (name[0] == 's' ? ".dsc" : ".SPC");
        // The text modes do not apply to a spectrometer's file.
        const auto binary = converted(file, 5, 0);
        const auto twin = converted(std::string(name) + ".txt", 0, -1);
        EXPECT_EQ(binary->rawCount, twin->rawCount);
        ASSERT_TRUE(binary->measuredSweep.axis);
        ASSERT_TRUE(binary->measuredSweep.frequencyMHz);
        EXPECT_FALSE(twin->measuredSweep.axis);  // a text master file is read as always
        for (int i = 1; i <= kConvertedPoints; ++i) {
            ASSERT_NEAR(binary->convertedTrace.point(i), twin->convertedTrace.point(i), 1e-5f) << i;
        }
    }
    // The head lines show the descriptor's first lines.
    auto state = std::make_unique<ConverterState>();
    ASSERT_EQ(readMasterHead(*state, kMeasured + "strong1.dsc"), ConverterRefusal::none);
    EXPECT_EQ(headLineDisplayText(state->headLines[0]).substr(0, 5), "#DESC");
}

TEST(MeasuredMaster, ARefusedSpectrometerFileLeavesNoFileOpenAndSaysWhy) {
    auto state = std::make_unique<ConverterState>();
    ASSERT_EQ(readMasterHead(*state, kMeasured + "strong1.txt"), ConverterRefusal::none);
    std::string reason;
    EXPECT_EQ(readMasterHead(*state, kMeasured + "absent.spc", &reason),
              ConverterRefusal::cannotOpen);
    EXPECT_NE(reason.find("ESP"), std::string::npos) << reason;
    EXPECT_FALSE(state->openMaster);
    EXPECT_FALSE(state->openMeasured);
    EXPECT_EQ(readMasterValues(*state), ConverterRefusal::nothingToRead);
}

}  // namespace
}  // namespace epr::converter
