#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "converter/conversion_commands.hpp"
#include "converter/convert_to_1024.hpp"
#include "converter/derived_traces.hpp"
#include "converter/fallowmere_batch.hpp"
#include "converter/master_file.hpp"
#include "shell/spectrum_file.hpp"
#include "tests/support/measured_data.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::converter {
namespace {

namespace fs = std::filesystem;

class FallowmereBatch : public ::testing::Test {
  protected:
    std::string path(const std::string& name) const { return (directory / name).string(); }

    // Runs the program's arguments; a usage error comes back as its message.
    std::string run(const std::vector<std::string>& arguments) {
        const std::vector<std::string_view> views(arguments.begin(), arguments.end());
        std::ostringstream out;
        try {
            EXPECT_EQ(fallowmereBatch().run(views, out), 0);
        } catch (const batch::UsageError& error) {
            refusal = error.what();
            return out.str();
        }
        refusal.clear();
        return out.str();
    }

    std::vector<float> stored(const std::string& name) const {
        return readSpectrumText(*readWholeFile(path(name)), 2000).values;
    }

    epr::testing::ScratchFolder scratch;
    const std::filesystem::path& directory = scratch.path();
    std::string refusal;
};

const std::string kMeasured = epr::testing::measuredPath("SAMPLE2.txt");

TEST_F(FallowmereBatch, ConvertsDerivesAndStoresAMeasuredSpectrum) {
    ASSERT_TRUE(epr::testing::measuredFileIsPresent("SAMPLE2.txt"));
    const std::string out =
        run({"twoColumn=on", "--master", kMeasured, "--convert", "--save-converted", path("c.txt"),
             "filterWidth=3", "--second-derivative", "--save-second-derivative", path("d.txt"),
             "leftLimit=200", "rightLimit=800", "--integral", "--save-integral", path("i.txt")});
    ASSERT_EQ(refusal, "");
    EXPECT_NE(out.find("points=2048\n"), std::string::npos) << out;

    auto state = std::make_unique<ConverterState>();
    state->twoColumn = -1;
    ASSERT_EQ(readMasterHead(*state, kMeasured), ConverterRefusal::none);
    ASSERT_EQ(readMasterValues(*state), ConverterRefusal::none);
    ASSERT_EQ(convertTo1024(*state), ConverterRefusal::none);
    EXPECT_EQ(readWholeFile(path("c.txt")),
              spectrumFileText(state->convertedTrace.first(kConvertedPoints)));
    // The dialog's buttons run the same kernels: the files are what they write.
    state->filterWidth = 3;
    ASSERT_EQ(smoothedSecondDerivative(*state), ConverterRefusal::none);
    EXPECT_EQ(readWholeFile(path("d.txt")),
              spectrumFileText(state->secondDerivativeTrace.first(kConvertedPoints)));
    setLeftLimit(*state, 200);
    setRightLimit(*state, 800);
    ASSERT_EQ(integrateConvertedTrace(*state), ConverterRefusal::none);
    EXPECT_EQ(readWholeFile(path("i.txt")),
              spectrumFileText(state->integralTrace.first(kConvertedPoints)));

    const auto derivative = stored("d.txt");
    ASSERT_EQ(derivative.size(), 1024u);
    const auto [low, high] = std::minmax_element(derivative.begin(), derivative.end());
    EXPECT_NEAR(*high - *low, 1.0f, 2e-4f);

    const auto integral = stored("i.txt");
    ASSERT_EQ(integral.size(), 1024u);
    EXPECT_EQ(integral[0], 0.0f);
    EXPECT_EQ(integral[1023], integral[799]);
    EXPECT_TRUE(std::any_of(integral.begin() + 200, integral.begin() + 799,
                            [](float v) { return v != 0.0f; }));
}

TEST_F(FallowmereBatch, StepsRunInTheOrderGiven) {
    std::string text = "field amplitude\n";
    for (int i = 0; i < 1024; ++i) {
        text += std::to_string(3000 + i) + " " + std::to_string(0.002 * i) + "\n";
    }
    std::ofstream(path("m.txt")) << text;
    // A sloping straight line is levelled through the limits: the whole stored trace is flat at
    // its value at the left limit.
    // Each store writes the trace as it is at its point of the steps: the converted trace
    // before the straightening, the straightened one after it.
    run({"skipLines=1", "twoColumn=on", "--master", path("m.txt"), "--convert", "--save-converted",
         path("c.txt"), "leftLimit=10", "rightLimit=1000", "--straighten", "--save-converted",
         path("s.txt")});
    ASSERT_EQ(refusal, "");
    const auto converted = stored("c.txt");
    ASSERT_EQ(converted.size(), 1024u);
    EXPECT_NEAR(converted.back() - converted.front(), 1.0f, 1e-4f);
    const auto straightened = stored("s.txt");
    ASSERT_EQ(straightened.size(), 1024u);
    const float level = straightened[9];
    EXPECT_NEAR(level, 9.0f / 1023.0f, 1e-4f);
    EXPECT_TRUE(std::all_of(straightened.begin(), straightened.end(),
                            [level](float v) { return std::fabs(v - level) < 1e-4f; }));

    // Stores before any conversion write the zero traces; the limits the program starts with
    // may be given before a conversion. A name without an extension is taken as it is.
    run({"leftLimit=1", "rightLimit=1024", "--save-integral", path("z.txt"), "--save-converted",
         path("bare")});
    EXPECT_TRUE(fs::exists(path("bare")));
    EXPECT_FALSE(fs::exists(path("bare.txt")));
    ASSERT_EQ(refusal, "");
    const auto zeros = stored("z.txt");
    EXPECT_EQ(zeros.size(), 1024u);
    EXPECT_TRUE(std::all_of(zeros.begin(), zeros.end(), [](float v) { return v == 0.0f; }));
}

TEST_F(FallowmereBatch, RefusedStepsAndBadValuesAreErrors) {
    ASSERT_TRUE(epr::testing::measuredFileIsPresent("SAMPLE2.txt"));
    std::string nineteen;
    for (int i = 0; i < 19; ++i) {
        nineteen += std::to_string(i % 5) + "\n";
    }
    std::ofstream(path("19.txt")) << nineteen;
    std::ofstream(path("heading.txt")) << "title\n1\n2\n";
    std::ofstream(path("exists.txt")) << "keep\n";

    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--convert"}, "needs a master file"},
        {{"--master", path("missing.txt")}, "cannot open master file"},
        {{"--master", path("19.txt"), "--convert"}, "19 values"},
        {{"--master", path("heading.txt"), "--convert"}, "before the 21st value"},
        {{"--master", kMeasured, "twoColumn=on", "--convert", "--convert"}, "needs a master"},
        // The filter window is taken as typed; the 2nd derivative refuses one that does not fit.
        {{"filterWidth=0", "--second-derivative"}, "filterWidth"},
        {{"filterWidth=513", "--second-derivative"}, "filterWidth"},
        {{"leftLimit=0"}, "leftLimit"},
        {{"rightLimit=1025"}, "rightLimit"},
        {{"skipLines=-1"}, "skipLines"},
        {{"twoColumn=maybe"}, "twoColumn"},
        // The limit boxes act only after a conversion; equal limits are refused.
        {{"leftLimit=200", "--master", kMeasured, "twoColumn=on", "--convert"}, "after --convert"},
        {{"--master", kMeasured, "twoColumn=on", "--convert", "leftLimit=1024", "rightLimit=1024",
          "--straighten"},
         "two different limits"},
        {{"--master", kMeasured, "twoColumn=on", "--convert", "leftLimit=1024", "--integral"},
         "two different limits"},
        {{"--save-converted", path("exists.txt")}, "--force"},
        // Every output is checked before anything runs, and written only when all succeeded.
        {{"--save-integral", path("a.txt"), "--save-integral", path("a.txt")}, "the same file"},
        {{"--master", path("exists.txt"), "--convert", "--save-converted", path("exists.txt"),
          "--force"},
         "a file this run reads"},
        {{"--save-integral", path("a.txt"), "--save-converted", path("a.txt")}, "the same file"},
        {{"--save-integral", path("a.txt"), "--save-converted", path("nodir/c.txt")},
         "does not exist"},
        {{"--save-integral", path("a.txt"), "--master", path("heading.txt"), "--convert"},
         "before the 21st value"},
        {{"--bogus"}, "unknown argument"},
        {{"width=3"}, "unknown parameter"},
    };
    for (const Case& c : cases) {
        run(c.arguments);
        EXPECT_NE(refusal.find(c.message), std::string::npos)
            << c.arguments[0] << ": '" << refusal << "'";
        EXPECT_EQ(refusal.find('\n'), std::string::npos);
    }
    EXPECT_EQ(*readWholeFile(path("exists.txt")), "keep\n");
    EXPECT_FALSE(fs::exists(path("a.txt")));
    run({"--force", "--save-converted", path("exists.txt")});
    EXPECT_EQ(refusal, "");
    EXPECT_EQ(stored("exists.txt").size(), 1024u);
}

}  // namespace
}  // namespace epr::converter
