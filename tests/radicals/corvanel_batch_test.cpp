/*
 * Runs the batch command in-process and judges it by its return code, its printed text and the
 * file it stores. Each test builds an argument list, passes it through the fixture's run() and
 * reads the result back from a scratch folder. The spectrum itself is checked against a direct
 * radicalSpectrum() call on a hand-filled state, so these tests cover argument mapping, file
 * handling and refusals rather than the physics.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "radicals/corvanel_batch.hpp"
#include "radicals/radical_spectrum.hpp"
#include "shell/spectrum_file.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::radicals {
namespace {

namespace fs = std::filesystem;

class CorvanelBatch : public ::testing::Test {
  protected:
    int run(const std::vector<std::string>& arguments) {
        // The views point into the strings of arguments, which outlive the call. Emptying output
        // first keeps text of an earlier run in the same test out of the next check.
        std::vector<std::string_view> views(arguments.begin(), arguments.end());
        output.str("");
        return corvanelBatch().run(views, output);
    }
    std::string path(const std::string& name) const { return (directory / name).string(); }

    // Must stay declared before directory, whose initialiser calls scratch.path(); members are
    // initialised in declaration order.
    epr::testing::ScratchFolder scratch;
    const std::filesystem::path& directory = scratch.path();
    std::ostringstream output;
};

TEST_F(CorvanelBatch, StoresTheSpectrumOfTheNamedParameters) {
    ASSERT_EQ(run({"c1.n1=2", "c1.a1=14.3", "c1.n8=1", "c1.a8=-2.2", "c1.g=2.006", "c3.g=1.99",
                   "c3.n2=3", "c3.a2=4", "c3.ratio=0.4", "linewidth=1.5", "fieldMin=3320",
                   "fieldMax=3440", "frequency=9450", "--out", path("sim.txt")}),
              0);
    EXPECT_NE(output.str().find("sim.txt"), std::string::npos);

    // The same parameters set by hand show the index mapping: c3.g is gValue[2], but c3.ratio is
    // ratio[1] and c3.n2 is mixtureTwiceSpin[1][1], because the mixture arrays begin at component
    // 2.
    auto state = std::make_unique<CorvanelState>();
    state->twiceSpin[0] = 2;
    state->splitting[0] = 14.3f;
    state->twiceSpin[7] = 1;
    state->splitting[7] = -2.2f;
    state->gValue[0] = 2.006f;
    state->gValue[2] = 1.99f;
    state->mixtureTwiceSpin[1][1] = 3;
    state->mixtureSplitting[1][1] = 4.0f;
    state->ratio[1] = 0.4f;
    state->linewidth = 1.5f;
    state->sweep = {3320.0f, 3440.0f, 9450.0f, 1024};
    radicalSpectrum(*state);
    ASSERT_GT(state->simulatedTrace.amplitude, 0.0f);
    EXPECT_EQ(readWholeFile(path("sim.txt")), spectrumFileText(state->simulatedTrace.first(1024)));
}

TEST_F(CorvanelBatch, ExperimentalFileSetsThePointCount) {
    std::ofstream exp(path("exp.txt"));
    for (int i = 0; i < 300; ++i) {
        exp << std::sin(i * 0.1) << "\n";
    }
    // Closing flushes the 300 values to disk before the command opens the file.
    exp.close();
    ASSERT_EQ(run({"--exp", path("exp.txt"), "--out", path("sim.txt")}), 0);
    const auto stored = readSpectrumText(*readWholeFile(path("sim.txt")));
    EXPECT_EQ(stored.values.size(), 300u);
}

TEST_F(CorvanelBatch, FlatSpectrumIsStoredAsZeros) {
    // With g = 1 the line lies near 6788 gauss, far above the default sweep end of 3500, so
    // nothing reaches the trace.
    ASSERT_EQ(run({"c1.g=1", "--out", path("flat.txt")}), 0);
    const auto stored = readSpectrumText(*readWholeFile(path("flat.txt")));
    ASSERT_EQ(stored.values.size(), 1024u);
    for (const float v : stored.values) {
        ASSERT_EQ(v, 0.0f);
    }
}

TEST_F(CorvanelBatch, RefusesBadArguments) {
    std::ofstream(path("taken.txt")) << "1\n";
    // Covers values just outside the range 0 to 9, nucleus and component numbers that do not
    // exist, a ratio for component 1, malformed numbers, options lacking their value, and an
    // output file that already exists.
    const std::vector<std::vector<std::string>> refused = {
        {"c1.n3=10"},
        {"c2.n1=-1"},
        {"c1.n2=1.5"},
        {"c1.n9=1"},
        {"c2.n3=1"},
        {"c5.g=2"},
        {"c1.ratio=1"},
        {"c1.a1=ten"},
        {"linewidth="},
        {"--out"},
        {"--exp", path("missing.txt")},
        {"--frobnicate"},
        {"--out", path("taken.txt")},
    };
    for (const auto& arguments : refused) {
        EXPECT_THROW(run(arguments), batch::UsageError) << arguments[0];
    }
    EXPECT_EQ(*readWholeFile(path("taken.txt")), "1\n");
    // The limits 9 and 0 are accepted, and --force lifts the refusal to overwrite.
    EXPECT_EQ(run({"c1.n3=9", "c4.n2=0", "--out", path("taken.txt"), "--force"}), 0);
}

TEST_F(CorvanelBatch, HelpNamesEveryParameter) {
    std::ostringstream help;
    corvanelBatch().help(help);
    for (const char* name :
         {"fieldMin=3300", "fieldMax=3500", "frequency=9500", "linewidth=2", "c1.g=2", "c1.n8=0",
          "c1.a8=0", "c4.g=2", "c4.n2=0", "c4.a2=0", "c4.ratio=0"}) {
        EXPECT_NE(help.str().find(name), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace epr::radicals
