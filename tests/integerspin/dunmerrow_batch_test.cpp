#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "integerspin/doublet_simulation.hpp"
#include "integerspin/dunmerrow_batch.hpp"
#include "shell/spectrum_file.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::integerspin {
namespace {

namespace fs = std::filesystem;

class DunmerrowBatch : public ::testing::Test {
  protected:
    std::string path(const std::string& name) const { return (directory / name).string(); }

    // Runs the program with the arguments, file names taken inside the test's directory.
    int run(const std::vector<std::string>& arguments) {
        std::vector<std::string_view> views(arguments.begin(), arguments.end());
        output.str("");
        return dunmerrowBatch().run(views, output);
    }

    void write(const std::string& name, const std::string& text) const {
        std::ofstream(directory / name, std::ios::binary) << text;
    }

    std::string read(const std::string& name) const {
        return readWholeFile(directory / name).value_or("<missing>");
    }

    epr::testing::ScratchFolder scratch;
    const std::filesystem::path& directory = scratch.path();
    std::ostringstream output;
};

TEST_F(DunmerrowBatch, StoresBothModesAsTheKernelComputesThem) {
    // The values are typed into the dialog's fields; a name without an extension is written as
    // given (the save dialog would add one).
    ASSERT_EQ(run({"gParallel=8.9", "splittingWidth=300", "cosThetaSteps=400", "--out",
                   path("parallel.txt"), "--out-normal", path("normal"), "--fields"}),
              0);
    auto p = std::make_unique<DoubletParameters>();
    p->gParallel = 8.9f;
    p->splittingWidth = 300.0f;
    p->cosThetaSteps = 400;
    simulateDoubletDualMode(*p, p->parallelTrace, p->normalTrace);
    EXPECT_EQ(read("parallel.txt"), spectrumFileText(p->parallelTrace.first(1024)));
    EXPECT_EQ(read("normal"), spectrumFileText(p->normalTrace.first(1024)));
    EXPECT_FALSE(fs::exists(directory / "normal.txt"));
    EXPECT_NE(output.str().find("parallel.txt"), std::string::npos);
    EXPECT_NE(output.str().find("1004 \"g-parallel\" \"8.9\""), std::string::npos) << output.str();
    EXPECT_NE(output.str().find("1007 \"steps in cosTheta\" \"400\""), std::string::npos);
}

TEST_F(DunmerrowBatch, EachExperimentalFileSetsThePointCountInTurn) {
    auto numbers = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += std::to_string(std::sin(i * 0.05)) + "\n";
        }
        return text;
    };
    write("parallel-exp.txt", numbers(500));
    write("normal-exp.txt", numbers(300));
    ASSERT_EQ(run({"--exp", path("parallel-exp.txt"), "--exp-normal", path("normal-exp.txt"),
                   "--out", path("parallel.txt"), "--out-normal", path("normal.txt")}),
              0);
    EXPECT_EQ(readSpectrumText(read("parallel.txt")).values.size(), 300u);
    EXPECT_EQ(readSpectrumText(read("normal.txt")).values.size(), 300u);

    ASSERT_EQ(run({"--exp-normal", path("normal-exp.txt"), "--exp", path("parallel-exp.txt"),
                   "--out", path("parallel.txt"), "--force"}),
              0);
    EXPECT_EQ(readSpectrumText(read("parallel.txt")).values.size(), 500u);
}

TEST_F(DunmerrowBatch, MeasuredFilesLongerThanATraceAreCutToItsCapacity) {
    // 2048 values, one per line: the trace keeps the first 1024 and the sweep stays.
    std::string longer;
    for (int i = 0; i < 2048; ++i) {
        longer += std::to_string(std::sin(i * 0.01)) + "\n";
    }
    write("longer.txt", longer);
    ASSERT_EQ(run({"--exp", path("longer.txt"), "--exp-normal", path("longer.txt"), "--out",
                   path("parallel.txt"), "--out-normal", path("normal.txt")}),
              0);
    auto p = std::make_unique<DoubletParameters>();
    simulateDoubletDualMode(*p, p->parallelTrace, p->normalTrace);
    EXPECT_EQ(read("parallel.txt"), spectrumFileText(p->parallelTrace.first(1024)));
    EXPECT_EQ(read("normal.txt"), spectrumFileText(p->normalTrace.first(1024)));
}

TEST_F(DunmerrowBatch, AReversedSweepStoresFlatSpectra) {
    ASSERT_EQ(
        run({"fieldMin=5000", "--out", path("parallel.txt"), "--out-normal", path("normal.txt")}),
        0);
    const std::vector<float> zeros(1024, 0.0f);
    EXPECT_EQ(read("parallel.txt"), spectrumFileText(zeros));
    EXPECT_EQ(read("normal.txt"), spectrumFileText(zeros));
    // The warning about the flat spectra goes to stderr (tests/eprsim/output_safety_test.cpp).
    EXPECT_EQ(output.str().find("flat"), std::string::npos);
}

TEST_F(DunmerrowBatch, RefusesBadInputAndWritesNothing) {
    write("heading.txt", "Field Intensity\n1\n2\n3\n4\n");
    write("existing.txt", "keep me\n");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"gPerpendicular=2"}, "unknown parameter 'gPerpendicular'"},
        {{"splittingWidth=wide"}, "bad value for splittingWidth"},
        {{"cosThetaSteps="}, "bad value for cosThetaSteps"},
        {{"cosThetaSteps=100001"}, "more than 100000 steps"},
        {{"cosThetaSteps=40.5"}, "not a whole number"},
        {{"intensityLaw=Textbook"}, "specified or textbook"},
        {{"--out", path("a.txt"), "--exp", path("heading.txt")}, "heading.txt"},
        {{"--exp-normal", path("heading.txt")}, "heading.txt"},
        {{"--exp", path("absent.txt")}, "absent.txt"},
        {{"--out-normal"}, "needs a file name"},
        {{"--out", path("a.txt"), "--out-normal", path("a.txt")}, "same file"},
        {{"--out", path("a.txt"), "--out-normal", directory.string() + "/./a.txt"}, "same file"},
        {{"--out", path("a.txt"), "--out-normal", path("existing.txt")}, "existing.txt"},
        {{"--verbose"}, "unknown argument"},
    };
    for (const auto& c : cases) {
        try {
            run(c.arguments);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const batch::UsageError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(read("existing.txt"), "keep me\n");
    EXPECT_FALSE(fs::exists(directory / "a.txt"));
}

TEST_F(DunmerrowBatch, HelpShowsTheDefaultsAndOptions) {
    std::ostringstream help;
    dunmerrowBatch().help(help);
    for (const char* text :
         {"fieldMin=0 gauss", "fieldMax=4000 gauss", "frequency=9500 MHz", "gParallel=8.3",
          "splittingWidth=400 gauss", "splittingCentre=450 gauss", "cosThetaSteps=1000",
          "--exp FILE", "--exp-normal FILE", "--out FILE", "--out-normal FILE", "--force",
          "intensityLaw=specified specified|textbook", "--screenshot FILE.png", "--fields"}) {
        EXPECT_NE(help.str().find(text), std::string::npos) << text;
    }
}

TEST_F(DunmerrowBatch, PowderConvergedGivesTheKernelsConvergedAverage) {
    ASSERT_EQ(run({"powder=converged", "--out", path("parallel.txt"), "--out-normal",
                   path("normal.txt")}),
              0);
    ASSERT_EQ(run({"--out", path("original.txt")}), 0);
    auto p = std::make_unique<DoubletParameters>();
    p->powderAverage = PowderAverage::converged;
    simulateDoubletDualMode(*p, p->parallelTrace, p->normalTrace);
    EXPECT_EQ(read("parallel.txt"), spectrumFileText(p->parallelTrace.first(1024)));
    EXPECT_EQ(read("normal.txt"), spectrumFileText(p->normalTrace.first(1024)));
    EXPECT_NE(read("original.txt"), read("parallel.txt"));
}

// Both laws by name, with either average: the stored spectra are the kernel's under that law.
TEST_F(DunmerrowBatch, IntensityLawChoosesTheKernelsLaw) {
    for (const char* powder : {"original", "converged"}) {
        for (const auto& [name, law] : {std::pair{"specified", IntensityLaw::own},
                                        std::pair{"textbook", IntensityLaw::textbook}}) {
            SCOPED_TRACE(name);
            ASSERT_EQ(
                run({std::string("intensityLaw=") + name, std::string("powder=") + powder, "--out",
                     path("parallel.txt"), "--out-normal", path("normal.txt"), "--force"}),
                0);
            auto p = std::make_unique<DoubletParameters>();
            p->intensityLaw = law;
            p->powderAverage = std::string(powder) == "original" ? PowderAverage::original
                                                                 : PowderAverage::converged;
            simulateDoubletDualMode(*p, p->parallelTrace, p->normalTrace);
            EXPECT_EQ(read("parallel.txt"), spectrumFileText(p->parallelTrace.first(1024)));
            EXPECT_EQ(read("normal.txt"), spectrumFileText(p->normalTrace.first(1024)));
        }
    }
}

}  // namespace
}  // namespace epr::integerspin
