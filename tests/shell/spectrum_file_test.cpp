#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "shell/spectrum_file.hpp"
#include "tests/support/bytes_read.hpp"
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

// The rounding of the C library's "%7.4f": exact ties go to the even digit, the sign of a
// negative value that rounds to zero stays, and a value that rounds up out of seven characters
// is asterisks.
TEST(SpectrumFileText, RoundsAsFixedPointPrintingDoes) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.03125f, " 0.0312"},  {0.09375f, " 0.0938"},  {-0.03125f, "-0.0312"},
        {-0.0f, "-0.0000"},     {-0.00004f, "-0.0000"}, {0.00005f, " 0.0000"},
        {1e-30f, " 0.0000"},    {99.99995f, "99.9999"}, {99.99996f, "*******"},
        {-9.99995f, "*******"}, {-9.9999f, "-9.9999"},  {9.99995f, "10.0000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(spectrumValueText(c.value), c.text) << c.value;
    }
    const std::vector<float> values{0.03125f, -0.0f, 200.0f};
    EXPECT_EQ(spectrumFileText(values), " 0.0312\r\n-0.0000\r\n*******\r\n");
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
        const StoreOutcome outcome = storeSpectrumFile(path, values);
        // The system's reason goes with the failure.
        std::_Exit(outcome == StoreFailure::writeFailed &&
                           describe(outcome) == "writing the file failed: File too large"
                       ? 0
                       : 1);
    };
    EXPECT_EXIT(storeUnderALimit(), ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(fs::is_empty(directory)) << "a partial file was left behind";
    EXPECT_EQ(storeSpectrumFile(path, values), StoreFailure::none);
    EXPECT_EQ(fs::file_size(path), 1024u * 9u);
}

TEST_F(SpectrumFiles, TheLongestNamesAreStoredAndOnlyAsFiles) {
    // The hidden file's name is longer than its target's: for a name at the limit its visible
    // part is shortened, never by half a character, and never the target's own name.
    const std::string wide = "\xc3\xa9";  // two bytes in UTF-8
    std::string accents;
    while (accents.size() + wide.size() <= 251) {
        accents += wide;
    }
    for (const std::string& name :
         {std::string(255, 'a'), std::string(251, 'b') + ".png", accents + ".txt"}) {
        ASSERT_EQ(storeTextFile(directory / name, "x"), StoreFailure::none) << name.size();
        EXPECT_EQ(readWholeFile(directory / name), "x");
        const std::string hidden = temporaryPatternBeside(directory / name, ".png").filename();
        EXPECT_LE(hidden.size(), 255u);
        const std::string_view mark = ".partial-XXXXXX.png";
        ASSERT_TRUE(hidden.starts_with(".") && hidden.ends_with(mark)) << hidden;
        const std::string visible = hidden.substr(1, hidden.size() - 1 - mark.size());
        EXPECT_TRUE(name.starts_with(visible)) << hidden;
        EXPECT_NE(static_cast<unsigned char>(name[visible.size()]) & 0xC0, 0x80) << hidden;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(directory), fs::directory_iterator()), 3);

    // Not even a confirmed replacement turns a link or a folder into a file.
    fs::create_symlink(directory / std::string(255, 'a'), directory / "link");
    fs::create_directory(directory / "folder");
    for (const std::string name : {"link", "folder"}) {
        EXPECT_EQ(storeTextFile(directory / name, "y", true), StoreFailure::notAFile) << name;
    }
    EXPECT_TRUE(fs::is_symlink(directory / "link"));
    EXPECT_EQ(readWholeFile(directory / std::string(255, 'a')), "x");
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

TEST_F(SpectrumFiles, AHugeFileIsReadOnlyAsFarAsTheTraceGoes) {
    // 1100 values, then the file grows to 2 GB without using the disk (a sparse tail of zero
    // bytes). The reading stops at the 1024th value; reading the file whole would need 2 GB.
    const fs::path path = directory / "huge.txt";
    {
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 1100; ++i) {
            out << (i % 7) << "\n";
        }
    }
    fs::resize_file(path, std::uintmax_t{2} << 30);
    const auto loadWithLittleMemory = [&] {
#if !defined(__SANITIZE_ADDRESS__)
        const rlimit limit{512u << 20, 512u << 20};
        ::setrlimit(RLIMIT_AS, &limit);
#endif
        SpectrumTrace trace;
        int pointCount = 0;
        const bool loaded = loadSpectrumFile(path, trace, pointCount) == SpectrumRefusal::none;
        std::_Exit(loaded && pointCount == 1024 ? 0 : 1);
    };
    EXPECT_EXIT(loadWithLittleMemory(), ::testing::ExitedWithCode(0), "");
}

TEST_F(SpectrumFiles, AnEndlessLineIsReadOnlyAsFarAsTheReadersLook) {
    // Three values, then 2 GB of zero bytes without a line break (a sparse tail): the reading
    // stops within kLineReadBudget, as on a bad line, instead of reading past the whole line.
    const fs::path path = directory / "endless.txt";
    std::ofstream(path, std::ios::binary) << "1\n2\n3\n";
    fs::resize_file(path, std::uintmax_t{2} << 30);
    const std::uintmax_t before = epr::testing::bytesReadSoFar();
    const auto reading = readSpectrumFile(path);
    const std::uintmax_t looked = epr::testing::bytesReadSoFar() - before;
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->values, (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_TRUE(reading->stoppedOnBadLine);
    EXPECT_LE(looked, kLineReadBudget + (1u << 20));
    SpectrumTrace trace;
    int pointCount = 5;
    EXPECT_EQ(loadSpectrumFile(path, trace, pointCount), SpectrumRefusal::badLineTooEarly);
    EXPECT_EQ(pointCount, 5);
}

TEST_F(SpectrumFiles, TheLineReaderStopsAtItsBudget) {
    const fs::path path = directory / "lines.txt";
    std::ofstream(path, std::ios::binary) << "12\n345\n" << std::string(5000, '6') << "\n7";
    struct Case {
        std::uintmax_t budget;
        std::vector<std::string> lines;
        bool spent;
    };
    const std::string kept = std::string(kSpectrumLineLimit, '6') + kCutLineMark;
    const std::vector<Case> cases = {
        {kLineReadBudget, {"12", "345", kept, "7"}, false},
        {3, {"12"}, true},                                    // ends at a line break
        {5, {"12", std::string("34") + kCutLineMark}, true},  // ends inside a line
        {7, {"12", "345"}, true},
        {5008, {"12", "345", kept}, true},
        {5009, {"12", "345", kept, "7"}, false},  // the whole file
    };
    for (const Case& c : cases) {
        LineReader reader(path, c.budget);
        ASSERT_TRUE(reader.isOpen());
        std::vector<std::string> lines;
        std::string line;
        while (reader.next(line)) {
            lines.push_back(line);
        }
        EXPECT_EQ(lines, c.lines) << c.budget;
        EXPECT_EQ(reader.budgetSpent(), c.spent) << c.budget;
        EXPECT_FALSE(reader.failed());
    }
    EXPECT_FALSE(LineReader(directory / "absent.txt").isOpen());
}

TEST_F(SpectrumFiles, LongLinesAreReadAsTheirFirstNumber) {
    const std::string comment(100000, 'x');
    std::string text;
    for (int i = 0; i < 30; ++i) {
        text += std::to_string(i) + " " + comment + "\r\n";
    }
    const fs::path path = directory / "long.txt";
    std::ofstream(path, std::ios::binary) << text << std::string(20000, ' ') << "31";
    const auto reading = readSpectrumFile(path);
    ASSERT_TRUE(reading);
    // The last line's number starts beyond the characters kept: a bad line.
    EXPECT_EQ(reading->values.size(), 30u);
    EXPECT_TRUE(reading->stoppedOnBadLine);
    EXPECT_EQ(reading->values[29], 29.0f);
    EXPECT_EQ(reading->values, readSpectrumText(text + std::string(20000, ' ') + "31").values);
}

TEST(ExperimentalSpectrum, ValuesNearTheSinglePrecisionLimitStayFiniteOrAreRefused) {
    const auto accept = [](std::vector<float> values, SpectrumTrace& trace, int& pointCount) {
        return acceptExperimentalSpectrum({std::move(values), false}, trace, pointCount);
    };
    SpectrumTrace trace;
    int pointCount = 7;
    // Opposite signs: the offset removal and the peak-to-peak overflow single precision.
    EXPECT_EQ(accept({3e38f, -3e38f, 3e38f, -3e38f}, trace, pointCount),
              SpectrumRefusal::rangeTooLarge);
    EXPECT_EQ(pointCount, 7);
    // Near the limit but close together: finite, and normalised to a span of 1.
    ASSERT_EQ(accept({3e38f, 3.2e38f, 3.1e38f, 3.3e38f, 1e38f}, trace, pointCount),
              SpectrumRefusal::none);
    for (int i = 0; i < pointCount; ++i) {
        EXPECT_TRUE(std::isfinite(trace.values[static_cast<std::size_t>(i)])) << i;
    }
    EXPECT_NEAR(trace.values[3] - trace.values[4], 1.0f, 1e-6f);
    EXPECT_NEAR(trace.amplitude, 2.3e38f, 1e32f);
}

}  // namespace
}  // namespace epr
