#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "shell/spectrum_file.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr {
namespace {

namespace fs = std::filesystem;

TEST(SpectrumFileText, SevenCharacterLinesWithCrLf) {
    EXPECT_EQ(spectrumValueText(0.1234f), " 0.1234");
    EXPECT_EQ(spectrumValueText(-0.5f), "-0.5000");
    EXPECT_EQ(spectrumValueText(1.0f), " 1.0000");
    EXPECT_EQ(spectrumValueText(-1.0f), "-1.0000");
    EXPECT_EQ(spectrumValueText(0.05f), " 0.0500");
    EXPECT_EQ(spectrumValueText(123.0f), "*******");
    EXPECT_EQ(spectrumValueText(-10.0f), "*******");
    EXPECT_EQ(spectrumValueText(std::numeric_limits<float>::quiet_NaN()), "*******");
    EXPECT_EQ(spectrumValueText(-std::numeric_limits<float>::infinity()), "*******");

    const std::vector<float> values(1024, 0.25f);
    const std::string text = spectrumFileText(values);
    EXPECT_EQ(text.size(), 1024u * 9u);
    EXPECT_EQ(text.substr(0, 9), " 0.2500\r\n");
}

TEST(SpectrumFileText, FirstNumberOfEachLine) {
    struct Case {
        const char* line;
        std::optional<float> value;
    };
    const Case cases[] = {
        {"2.5,7.1", 2.5f}, {"  -3E2  word", -300.0f}, {"12", 12.0f},       {"-3.5", -3.5f},
        {".25", 0.25f},    {"1.5E-3", 1.5e-3f},       {"1.5D-3", 1.5e-3f}, {"\t4\t5", 4.0f},
        {"7\r", 7.0f},     {"Field Intensity", {}},   {"12abc", {}},       {"-", {}},
        {"1e999", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseSpectrumLine(c.line), c.value) << c.line;
    }
}

TEST(SpectrumFileText, ReadingSkipsBlankLinesAndAcceptsBothLineEnds) {
    const auto reading = readSpectrumText("1\r\n\r\n2\n   \n3,x\n4");
    EXPECT_EQ(reading.values, (std::vector<float>{1, 2, 3, 4}));
    EXPECT_FALSE(reading.stoppedOnBadLine);

    const auto stopped = readSpectrumText("1\n2\nend\n3\n");
    EXPECT_EQ(stopped.values, (std::vector<float>{1, 2}));
    EXPECT_TRUE(stopped.stoppedOnBadLine);
}

std::string numberLines(int count, int start = 0) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += std::to_string(start + i) + "\n";
    }
    return text;
}

TEST(ExperimentalSpectrum, AcceptanceRules) {
    struct Case {
        std::string text;
        SpectrumRefusal refusal;
        int pointCount;
    };
    const Case cases[] = {
        {"Field Intensity\n" + numberLines(50), SpectrumRefusal::badLineTooEarly, 1024},
        {numberLines(20) + "text\n" + numberLines(5), SpectrumRefusal::badLineTooEarly, 1024},
        {numberLines(30) + "text\n" + numberLines(5), SpectrumRefusal::none, 30},
        {numberLines(21) + "text\n", SpectrumRefusal::none, 21},
        {numberLines(10), SpectrumRefusal::none, 10},
        {numberLines(3), SpectrumRefusal::tooFewValues, 1024},
        {"", SpectrumRefusal::tooFewValues, 1024},
        {numberLines(1500), SpectrumRefusal::none, 1024},
    };
    for (const auto& c : cases) {
        SpectrumTrace trace;
        trace.values[0] = 42.0f;
        trace.amplitude = 3.0f;
        int pointCount = 1024;
        EXPECT_EQ(acceptExperimentalSpectrum(readSpectrumText(c.text), trace, pointCount),
                  c.refusal)
            << c.text.substr(0, 20);
        EXPECT_EQ(pointCount, c.pointCount);
        if (c.refusal != SpectrumRefusal::none) {
            EXPECT_EQ(trace.values[0], 42.0f);
            EXPECT_EQ(trace.amplitude, 3.0f);
        }
    }
}

TEST(ExperimentalSpectrum, OffsetRemovedThenNormalised) {
    SpectrumTrace trace;
    int pointCount = 1024;
    ASSERT_EQ(acceptExperimentalSpectrum(readSpectrumText("5\n6\n7\n9\n"), trace, pointCount),
              SpectrumRefusal::none);
    EXPECT_EQ(pointCount, 4);
    EXPECT_FLOAT_EQ(trace.amplitude, 4.0f);
    EXPECT_EQ(trace.point(1), 0.0f);
    EXPECT_FLOAT_EQ(trace.point(2), 0.25f);
    EXPECT_FLOAT_EQ(trace.point(3), 0.5f);
    EXPECT_FLOAT_EQ(trace.point(4), 1.0f);

    // All values equal: accepted with amplitude 0, so it is not drawn.
    ASSERT_EQ(acceptExperimentalSpectrum(readSpectrumText("3\n3\n3\n3\n3\n"), trace, pointCount),
              SpectrumRefusal::none);
    EXPECT_EQ(trace.amplitude, 0.0f);
    EXPECT_EQ(pointCount, 5);
}

TEST(ExperimentalSpectrum, AShorterFileLeavesNoTailOfTheLongerOneBeforeIt) {
    SpectrumTrace trace;
    int pointCount = 1024;
    std::string longer;
    for (int i = 0; i < 600; ++i) {
        longer += std::to_string(i % 7) + "\n";
    }
    ASSERT_EQ(acceptExperimentalSpectrum(readSpectrumText(longer), trace, pointCount),
              SpectrumRefusal::none);
    ASSERT_NE(trace.point(500), 0.0f);
    ASSERT_EQ(acceptExperimentalSpectrum(readSpectrumText("1\n2\n4\n3\n"), trace, pointCount),
              SpectrumRefusal::none);
    EXPECT_EQ(pointCount, 4);
    for (int i = 5; i <= kTraceCapacity; ++i) {
        ASSERT_EQ(trace.point(i), 0.0f) << i;
    }
}

class SpectrumFiles : public ::testing::Test {
  protected:
    epr::testing::ScratchFolder scratch;
    const std::filesystem::path& directory = scratch.path();
};

TEST_F(SpectrumFiles, StoreNeverReplacesAnExistingFile) {
    const fs::path path = directory / "sim.txt";
    const std::vector<float> values{0.5f, -1.0f, 0.0f, 0.25f};
    ASSERT_EQ(storeSpectrumFile(path, values), StoreFailure::none);
    EXPECT_EQ(readWholeFile(path), " 0.5000\r\n-1.0000\r\n 0.0000\r\n 0.2500\r\n");

    const std::vector<float> other{1, 1, 1, 1};
    EXPECT_EQ(storeSpectrumFile(path, other), StoreFailure::exists);
    EXPECT_EQ(readWholeFile(path), " 0.5000\r\n-1.0000\r\n 0.0000\r\n 0.2500\r\n");
    EXPECT_EQ(storeSpectrumFile(path, other, true), StoreFailure::none);
    EXPECT_EQ(readWholeFile(path)->substr(0, 9), " 1.0000\r\n");

    EXPECT_EQ(storeSpectrumFile(directory / "missing" / "sim.txt", values),
              StoreFailure::cannotCreate);
}

TEST_F(SpectrumFiles, AWriteThatFailsPartWayLeavesNoFileAndTheNameFree) {
    const fs::path path = directory / "big.txt";
    const std::vector<float> values(1024, 0.5f);
    // In a child process whose files may not grow beyond 4 KB, as on a full disk.
    const auto storeUnderALimit = [&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::_Exit(storeSpectrumFile(path, values) == StoreFailure::writeFailed ? 0 : 1);
    };
    EXPECT_EXIT(storeUnderALimit(), ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(fs::is_empty(directory)) << "a partial file was left behind";
    EXPECT_EQ(storeSpectrumFile(path, values), StoreFailure::none);
    EXPECT_EQ(fs::file_size(path), 1024u * 9u);
}

TEST_F(SpectrumFiles, StoredSpectrumReadsBack) {
    const fs::path path = directory / "round.txt";
    std::vector<float> values(300);
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<float>(i % 50) / 49.0f - 0.5f;
    }
    ASSERT_EQ(storeSpectrumFile(path, values), StoreFailure::none);
    SpectrumTrace trace;
    int pointCount = 1024;
    ASSERT_EQ(loadSpectrumFile(path, trace, pointCount), SpectrumRefusal::none);
    EXPECT_EQ(pointCount, 300);
    EXPECT_NEAR(trace.amplitude, 1.0f, 1e-4f);

    EXPECT_EQ(loadSpectrumFile(directory / "absent.txt", trace, pointCount),
              SpectrumRefusal::cannotOpen);
    EXPECT_EQ(loadSpectrumFile(directory, trace, pointCount), SpectrumRefusal::cannotOpen);
    EXPECT_EQ(pointCount, 300);
}

}  // namespace
}  // namespace epr
