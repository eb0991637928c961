// Measured spectra of every readable format in the batch: --exp sets the sweep unless the
// command line names it, and eprsim convert writes them as the suite's spectrum text file.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "importers/suite_trace.hpp"
#include "shell/spectrum_file.hpp"
#include "tests/support/batch_process.hpp"

namespace epr {
namespace {

const std::string kMeasured = EPR_TEST_DATA_DIR "/measured/";

class MeasuredBatch : public epr::testing::BatchProcessTest {};

TEST_F(MeasuredBatch, TheFilesSweepIsSetAndACommandLineSweepParameterWins) {
    // The program, and how it is given the file.
    const std::vector<std::string> runs = {
        "pellion --exp",
        "quellary --exp",
        "dunmerrow --exp-normal " + kMeasured + "99090211.dsc --exp",
    };
    for (const std::string& run : runs) {
        SCOPED_TRACE(run);
        const auto outcome =
            runEprsim(run + " " + kMeasured + "strong1.dsc frequency=9400 --fields");
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        // The axis of strong1 (the last file given), the frequency of the command line.
        EXPECT_NE(outcome.out.find("\"3375"), std::string::npos) << outcome.out;
        EXPECT_NE(outcome.out.find("\"3425"), std::string::npos);
        EXPECT_NE(outcome.out.find("\"9400\""), std::string::npos);
        EXPECT_EQ(outcome.out.find("\"958"), std::string::npos);
    }
}

// The intensities of a text twin converted as the converter converts them.
std::vector<float> convertedTwin(const std::string& twin) {
    std::ifstream in(kMeasured + twin);
    importers::MeasuredSpectrum spectrum;
    double field = 0.0;
    double intensity = 0.0;
    while (in >> field >> intensity) {
        spectrum.values.push_back(intensity);
    }
    return importers::convertSpectrum(spectrum).values;
}

TEST_F(MeasuredBatch, ConvertWritesTheTwinsIntensitiesAndPrintsAxisAndFrequency) {
    struct Case {
        std::string file;
        std::string twin;
        std::string axis;
        std::string frequency;
    };
    const Case cases[] = {
        {"strong1.dsc", "strong1.txt", "field axis: 3375 ... 3425 G, 1024 points",
         "frequency: 9586.6"},
        {"100416_wt60min.par", "100416_wt60min.txt", "field axis: 2999.878 ... 3999.8",
         "frequency: 9474.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto outcome = runEprsim("convert " + kMeasured + c.file + " " + c.twin);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_NE(outcome.out.find(c.axis), std::string::npos) << outcome.out;
        EXPECT_NE(outcome.out.find(c.frequency), std::string::npos) << outcome.out;
        const std::string written = file(c.twin);
        const std::vector<float> values = readSpectrumText(written).values;
        const std::vector<float> expected = convertedTwin(c.twin);
        ASSERT_EQ(values.size(), 1024u);
        ASSERT_EQ(expected.size(), 1024u);
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Four decimals written; the twin holds nine significant digits.
            ASSERT_NEAR(values[i], expected[i], 1.01e-4f) << i;
        }

        // An existing file is never replaced without --force.
        const auto again =
            runEprsim("convert " + kMeasured + c.file + " " + c.twin + " --points 512");
        EXPECT_EQ(again.status, 2);
        EXPECT_NE(again.err.find("--force"), std::string::npos) << again.err;
        EXPECT_EQ(file(c.twin), written);
        ASSERT_EQ(
            runEprsim("convert " + kMeasured + c.file + " " + c.twin + " --points 512 --force")
                .status,
            0);
        EXPECT_EQ(readSpectrumText(file(c.twin), 4096).values.size(), 512u);
    }
}

TEST_F(MeasuredBatch, ConvertTakesOneValuePerLineAndRefusesWhatItCannotRead) {
    std::string values;
    for (int i = 0; i < 100; ++i) {
        values += std::to_string(i % 10) + "\n";
    }
    write("one.txt", values);
    const auto outcome = runEprsim("convert one.txt out.txt");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("field axis: none in the file"), std::string::npos);
    EXPECT_EQ(readSpectrumText(file("out.txt")).values.size(), 1024u);

    write("short.txt", "1\n2\n3\n");
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"convert short.txt a.txt", "fewer than the 20"},
        {"convert missing.dsc a.txt", "BES3T"},
        {"convert one.txt", "needs an input and an output file"},
        {"convert one.txt a.txt --points 1", "--points"},
    };
    for (const auto& [arguments, message] : refused) {
        SCOPED_TRACE(arguments);
        const auto bad = runEprsim(arguments);
        EXPECT_EQ(bad.status, 2);
        EXPECT_NE(bad.err.find(message), std::string::npos) << bad.err;
        EXPECT_EQ(file("a.txt"), "<missing>");
    }
}

const std::string kReaders = EPR_TEST_DATA_DIR "/readers/";

TEST_F(MeasuredBatch, AnAxisNoSweepHoldsIsLeftOutWithAWarningInEveryLoader) {
    // Fields 200000 ... 200290 G: beyond what the sweep fields show (asterisks).
    std::string wide;
    for (int i = 0; i < 30; ++i) {
        wide += std::to_string(200000 + 10 * i) + "\t" + std::to_string(i % 5) + "\n";
    }
    write("wide.txt", wide);
    // Fields 10^-6 G apart: one field in single precision.
    std::string narrow;
    for (int i = 0; i < 20; ++i) {
        narrow += "3400.0000" + std::to_string(10 + i) + "\t" + std::to_string(i % 5) + "\n";
    }
    write("narrow.txt", narrow);
    struct Case {
        std::string run;
        std::string warning;
    };
    const Case cases[] = {
        {"pellion --exp wide.txt --fields", "does not show in the sweep fields: not used"},
        {"hobbelin --master wide.txt --out-xy xy.txt --fields",
         "does not show in the sweep boxes: not used"},
        {"pellion --exp " + kReaders + "zero_width.DSC --fields", "has no width: not used"},
        {"hobbelin --master " + kReaders + "zero_width.DSC --fields", "has no width: not used"},
        {"fallowmere --master " + kReaders + "zero_width.DSC", "has no width: not used"},
        {"convert narrow.txt z.txt", "narrower than single precision tells apart: not used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        const auto outcome = runEprsim(c.run);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_NE(outcome.err.find("eprsim: warning: "), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find(c.warning), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out.find("*"), std::string::npos) << outcome.out;
        EXPECT_EQ(outcome.out.find("field axis: 3400"), std::string::npos) << outcome.out;
    }
    // Hobbelin's columns number the points rather than give them all the field 0.
    EXPECT_EQ(file("xy.txt").substr(0, 8), "point\tA\n");
}

TEST_F(MeasuredBatch, ConvertPrintsAFallingAxisTurnedRound) {
    const auto outcome = runEprsim("convert " + kReaders + "falling_field.txt out.txt");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("field axis: 3300 ... 3309.5 G, 20 points"), std::string::npos)
        << outcome.out;
}

}  // namespace
}  // namespace epr
