#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "converter/conversion_commands.hpp"
#include "converter/master_file.hpp"
#include "shell/line_reader.hpp"
#include "tests/support/bytes_read.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::converter {
namespace {

std::unique_ptr<ConverterState> stateWith(const std::string& text, int skipLines = 0,
                                          bool twoColumn = false) {
    auto state = std::make_unique<ConverterState>();
    state->skipLines = skipLines;
    state->twoColumn = twoColumn ? -1 : 0;
    openMasterText(*state, text);
    return state;
}

std::string numberLines(int count, int first = 0) {
    std::string text;
    for (int i = first; i < first + count; ++i) {
        text += std::to_string(i * i % 37) + "\n";
    }
    return text;
}

TEST(MasterFile, HeadingLinesAreSkippedWholeAndTheValuesSpanOne) {
    auto state = stateWith("Title 1.5 of the file\n3 4 5 heading\n10\n12\n 11\n14\n", 2);
    ASSERT_EQ(readMasterValues(*state), ConverterRefusal::none);
    ASSERT_EQ(state->rawCount, 4);
    EXPECT_EQ(state->rawValues[0], 0.0f);
    EXPECT_FLOAT_EQ(state->rawValues[1], 0.5f);
    EXPECT_FLOAT_EQ(state->rawValues[2], 0.25f);
    EXPECT_FLOAT_EQ(state->rawValues[3], 1.0f);
    EXPECT_FLOAT_EQ(state->rawRange, 4.0f);
    EXPECT_FALSE(state->openMaster) << "reading closes the master file";
}

TEST(MasterFile, AHeadingReadAsDataBeforeAnyValueIsRefused) {
    auto state = stateWith("Title of the file\nsecond heading\n" + numberLines(40), 0);
    state->rawRange = 0.0f;
    EXPECT_EQ(readMasterValues(*state), ConverterRefusal::badLineTooEarly);
    EXPECT_EQ(state->rawCount, 0);
    EXPECT_EQ(state->rawRange, 0.0f);
}

TEST(MasterFile, TextAfterThirtyValuesEndsTheDataQuietly) {
    auto state = stateWith(numberLines(30) + "end of data\n5\n6\n");
    ASSERT_EQ(readMasterValues(*state), ConverterRefusal::none);
    EXPECT_EQ(state->rawCount, 30);
}

TEST(MasterFile, TextAfterTwentyValuesIsRefusedButKeepsTheCount) {
    auto state = stateWith(numberLines(20) + "end of data\n");
    EXPECT_EQ(readMasterValues(*state), ConverterRefusal::badLineTooEarly);
    EXPECT_EQ(state->rawCount, 20);
    EXPECT_EQ(state->rawValues[5], 25.0f) << "values are neither offset-corrected nor normalised";
}

TEST(MasterFile, TwoColumnModeKeepsAmplitudesAndOneColumnModeTheFields) {
    const std::string text =
        " 3000.0 5.0\r\n3001.0\t7.0 rest ignored\r\n3002.0,6.0\r\n\r\n3003.0 9.0";
    auto two = stateWith(text, 0, true);
    ASSERT_EQ(readMasterValues(*two), ConverterRefusal::none);
    ASSERT_EQ(two->rawCount, 4);
    EXPECT_FLOAT_EQ(two->rawRange, 4.0f);
    EXPECT_FLOAT_EQ(two->rawValues[1], 0.5f);
    EXPECT_FLOAT_EQ(two->rawValues[2], 0.25f);

    auto one = stateWith(text, 0, false);
    ASSERT_EQ(readMasterValues(*one), ConverterRefusal::none);
    ASSERT_EQ(one->rawCount, 4);
    EXPECT_FLOAT_EQ(one->rawRange, 3.0f);
    EXPECT_FLOAT_EQ(one->rawValues[1], 1.0f / 3.0f);
}

TEST(MasterFile, ALoneNumberTakesItsPartnerFromTheNextLine) {
    // 3001 stands alone: 8 on the next line is its partner, and the rest of that line is dropped.
    auto state = stateWith("3000 2\n3001\n8 3002 99\n3003 4\n", 0, true);
    ASSERT_EQ(readMasterValues(*state), ConverterRefusal::none);
    ASSERT_EQ(state->rawCount, 3);
    EXPECT_FLOAT_EQ(state->rawRange, 6.0f);
    EXPECT_FLOAT_EQ(state->rawValues[1], 1.0f);
    EXPECT_FLOAT_EQ(state->rawValues[2], 2.0f / 6.0f);
}

TEST(MasterFile, NumberSyntaxAndUnreadableItems) {
    auto good = stateWith("1.5D1\n-2E-1 x\n.25\n+3\n");
    ASSERT_EQ(readMasterValues(*good), ConverterRefusal::none);
    ASSERT_EQ(good->rawCount, 4);
    EXPECT_FLOAT_EQ(good->rawRange, 15.2f);

    // In two-column mode the second item must be a number too.
    auto bad = stateWith("3000 abc\n3001 2\n", 0, true);
    EXPECT_EQ(readMasterValues(*bad), ConverterRefusal::badLineTooEarly);
    auto glued = stateWith("12abc\n");
    EXPECT_EQ(readMasterValues(*glued), ConverterRefusal::badLineTooEarly);
}

TEST(MasterFile, AtMostTenThousandValuesAreStored) {
    auto state = stateWith(numberLines(10050));
    ASSERT_EQ(readMasterValues(*state), ConverterRefusal::none);
    EXPECT_EQ(state->rawCount, kMaxMasterValues);
    for (int i = 0; i < state->rawCount; ++i) {
        ASSERT_TRUE(std::isfinite(state->rawValues[static_cast<std::size_t>(i)]));
    }
}

TEST(MasterFile, EmptyDataAndFlatDataGiveRangeZeroWithoutNaN) {
    auto empty = stateWith("heading\n\n", 1);
    ASSERT_EQ(readMasterValues(*empty), ConverterRefusal::none);
    EXPECT_EQ(empty->rawCount, 0);
    EXPECT_EQ(empty->rawValues[0], 0.0f);
    EXPECT_EQ(empty->rawRange, 0.0f);

    auto flat = stateWith("7\n7\n7\n7\n");
    ASSERT_EQ(readMasterValues(*flat), ConverterRefusal::none);
    EXPECT_EQ(flat->rawRange, 0.0f);
    for (int i = 0; i < flat->rawCount; ++i) {
        EXPECT_EQ(flat->rawValues[static_cast<std::size_t>(i)], 0.0f);
    }
}

TEST(MasterFile, ReadingWithoutAnOpenFileReadsNothing) {
    ConverterState state;
    state.rawCount = 55;
    EXPECT_EQ(readMasterValues(state), ConverterRefusal::nothingToRead);
    EXPECT_EQ(state.rawCount, 0);
}

TEST(MasterFile, HeadLinesAreEightyCharacterTexts) {
    const std::string longLine = "# " + std::string(100, 'x') + " 1 2 3";
    auto state = stateWith(longLine + "\r\n  short line  \n5\n6\n7\n", 2);
    EXPECT_EQ(state->headLines[0], longLine.substr(0, 80));
    EXPECT_EQ(state->headLines[1], "  short line" + std::string(68, ' '));
    EXPECT_EQ(headLineDisplayText(state->headLines[1]), "short line ");
    EXPECT_EQ(headLineDisplayText(std::string(80, ' ')), " ");
    EXPECT_EQ(state->headLines[5], "") << "a file of five lines fills five boxes";

    // The long heading line is skipped whole, the numbers beyond its 80th character included.
    ASSERT_EQ(readMasterValues(*state), ConverterRefusal::none);
    EXPECT_EQ(state->rawCount, 3);
}

TEST(MasterFile, AShorterFileKeepsTheLaterHeadLinesOfTheFileBefore) {
    ConverterState state;
    openMasterText(state, numberLines(11));
    openMasterText(state, "a\nb\n");
    EXPECT_EQ(state.headLines[0].substr(0, 2), "a ");
    EXPECT_EQ(state.headLines[2].substr(0, 3), "4  ");
    EXPECT_EQ(state.headLines[2].size(), kHeadLineWidth);
}

TEST(MasterFile, AFileThatCannotBeOpenedClosesTheOpenOne) {
    ConverterState state;
    openMasterText(state, "first\n");
    EXPECT_EQ(readMasterHead(state, "/nonexistent/master.txt"), ConverterRefusal::cannotOpen);
    EXPECT_FALSE(state.openMaster);
    EXPECT_EQ(state.headLines[0].substr(0, 6), "first ");
}

// The conversion command resets the ranges, reads, converts and needs a new open every time; a
// conversion without an open is silent, while one after a failed open is a refused reading.
TEST(ConversionCommand, RunsOnlyAfterAnOpenAndTellsAFailedOpenFromNone) {
    auto state = std::make_unique<ConverterState>();
    state->secondDerivativeRange = 2.0f;
    state->integralRange = 3.0f;
    EXPECT_EQ(executeConversion(*state), ConverterRefusal::noMasterOpen);
    EXPECT_EQ(state->secondDerivativeRange, 2.0f) << "without an open nothing changes";
    EXPECT_FALSE(state->conversionDone);

    openMasterText(*state, "3000 1\n" + numberLines(100));
    state->masterOpen = true;
    ASSERT_EQ(executeConversion(*state), ConverterRefusal::none);
    EXPECT_EQ(state->rawCount, 101);
    EXPECT_EQ(state->secondDerivativeRange, 0.0f);
    EXPECT_EQ(state->integralRange, 0.0f);
    EXPECT_TRUE(state->conversionDone);
    EXPECT_TRUE(state->convertedDrawable);
    EXPECT_FALSE(state->masterOpen);
    EXPECT_EQ(state->amplitudeFactor, state->rawRange);
    const float converted = state->convertedTrace.values[700];
    EXPECT_EQ(executeConversion(*state), ConverterRefusal::noMasterOpen) << "a new open is needed";

    // The open command sets masterOpen whatever its outcome; nothing can then be read.
    state->secondDerivativeRange = 2.0f;
    EXPECT_EQ(readMasterHead(*state, "/nonexistent/master.txt"), ConverterRefusal::cannotOpen);
    state->masterOpen = true;
    EXPECT_EQ(executeConversion(*state), ConverterRefusal::nothingToRead);
    EXPECT_EQ(state->rawCount, 0);
    EXPECT_EQ(state->secondDerivativeRange, 0.0f);
    EXPECT_EQ(state->amplitudeFactor, 0.0f);
    EXPECT_FALSE(state->convertedDrawable);
    EXPECT_FALSE(state->masterOpen);

    // A refused reading stops before the conversion: the converted trace keeps its values.
    openMasterText(*state, numberLines(20, 3) + "end\n");
    state->masterOpen = true;
    EXPECT_EQ(executeConversion(*state), ConverterRefusal::badLineTooEarly);
    EXPECT_EQ(state->rawCount, 20);
    EXPECT_EQ(state->convertedTrace.values[700], converted);
}

TEST(MasterFile, ValuesNearTheSinglePrecisionLimitStayFiniteOrAreRefused) {
    // Opposite signs: the offset removal overflows single precision.
    std::string opposite;
    for (int i = 0; i < 30; ++i) {
        opposite += i % 2 == 0 ? "3e38\n" : "-3e38\n";
    }
    auto refused = stateWith(opposite);
    EXPECT_EQ(readMasterValues(*refused), ConverterRefusal::rangeTooLarge);

    // Close together near the limit: accepted, normalised, and converted to finite values.
    std::string close;
    for (int i = 0; i < 30; ++i) {
        close += std::to_string(3.0e38 + 1.0e36 * (i % 7)) + "\n";
    }
    auto accepted = stateWith(close);
    accepted->masterOpen = true;
    ASSERT_EQ(executeConversion(*accepted), ConverterRefusal::none);
    EXPECT_NEAR(accepted->rawRange, 6.0e36f, 1.0e31f);
    for (const float v : accepted->convertedTrace.values) {
        ASSERT_TRUE(std::isfinite(v));
    }
}

TEST(MasterFile, AHugeFileIsReadOnlyAsFarAsItsValuesGo) {
    // 12000 values, then a sparse tail of zero bytes up to 2 GB; opening keeps only the lines
    // that can be heading lines or values.
    const epr::testing::ScratchFolder scratch;
    const std::filesystem::path path = scratch.path() / "huge.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << "Field Intensity\n";
        for (int i = 0; i < 12000; ++i) {
            out << 3000 + i << " " << (i % 11) << "\n";
        }
    }
    std::filesystem::resize_file(path, std::uintmax_t{2} << 30);
    const auto openWithLittleMemory = [&] {
#if !defined(__SANITIZE_ADDRESS__)
        const rlimit limit{1u << 30, 1u << 30};
        ::setrlimit(RLIMIT_AS, &limit);
#endif
        auto state = std::make_unique<ConverterState>();
        state->skipLines = 1;
        state->twoColumn = -1;
        const bool opened = readMasterHead(*state, path) == ConverterRefusal::none;
        const bool read = readMasterValues(*state) == ConverterRefusal::none;
        std::_Exit(opened && read && state->rawCount == 10000 ? 0 : 1);
    };
    EXPECT_EXIT(openWithLittleMemory(), ::testing::ExitedWithCode(0), "");
}

TEST(MasterFile, AnEndlessLineIsReadOnlyAsFarAsTheReadersLook) {
    // Three values and 2 GB of zero bytes without a line break: opening stops within the line
    // readers' budget, and the reading refuses the file as having too few values.
    const epr::testing::ScratchFolder scratch;
    const std::filesystem::path path = scratch.path() / "endless.txt";
    std::ofstream(path, std::ios::binary) << "1\n2\n3\n";
    std::filesystem::resize_file(path, std::uintmax_t{2} << 30);
    ConverterState state;
    const std::uintmax_t before = epr::testing::bytesReadSoFar();
    ASSERT_EQ(readMasterHead(state, path), ConverterRefusal::none);
    EXPECT_LE(epr::testing::bytesReadSoFar() - before, kLineReadBudget + (1u << 20));
    EXPECT_NE(readMasterValues(state), ConverterRefusal::none);
}

}  // namespace
}  // namespace epr::converter
