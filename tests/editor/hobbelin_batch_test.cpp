#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "editor/hobbelin_batch.hpp"
#include "editor/spectrum_pair.hpp"
#include "editor/spin_counting.hpp"
#include "shell/spectrum_file.hpp"
#include "spectrum_files.hpp"
#include "tests/support/measured_data.hpp"

namespace epr::editor {
namespace {

class HobbelinBatch : public SpectrumFiles {
  protected:
    // Runs the program's arguments; a usage error comes back in `refusal`.
    std::string run(const std::vector<std::string>& arguments) {
        const std::vector<std::string_view> views(arguments.begin(), arguments.end());
        std::ostringstream out;
        refusal.clear();
        try {
            EXPECT_EQ(hobbelinBatch().run(views, out), 0);
        } catch (const batch::UsageError& error) {
            refusal = error.what();
        }
        return out.str();
    }

    // The intensity column of a measured two-column file, plus a sloping baseline.
    std::vector<float> measured(const std::string& name, float slope) const {
        std::vector<float> values;
        for (const double intensity : epr::testing::measuredIntensities(name + ".txt")) {
            values.push_back(static_cast<float>(intensity) +
                             slope * static_cast<float>(values.size()));
        }
        return values;
    }

    std::string refusal;
};

double printedValue(const std::string& out, const std::string& name) {
    const auto at = out.find(name + "=");
    EXPECT_NE(at, std::string::npos) << out;
    return at == std::string::npos ? 0.0 : std::stod(out.substr(at + name.size() + 1));
}

TEST_F(HobbelinBatch, SubtractsABaselineAndCountsSpins) {
    ASSERT_TRUE(epr::testing::measuredFileIsPresent("strong1.txt"));
    const std::string sample = write("sample.txt", measured("strong1", 0.5f));
    std::vector<float> slope(1024);
    for (std::size_t i = 0; i < slope.size(); ++i) {
        slope[i] = 0.5f * static_cast<float>(i);
    }
    const std::string baseline = write("baseline.txt", slope);
    const std::string out =
        run({"masterFrequency=9586.67", "masterFieldMin=3375", "masterFieldMax=3425",
             "slaveFrequency=9586.67", "slaveFieldMin=3375", "slaveFieldMax=3425", "--master",
             sample, "--slave", baseline, "--subtract", "leftLimit=100", "rightLimit=900",
             "--integrate", "--save-difference", path("d.txt"), "--g-at", "513"});
    ASSERT_EQ(refusal, "");

    auto state = std::make_unique<EditorState>();
    ASSERT_EQ(loadMaster(*state, sample), EditorRefusal::none);
    ASSERT_EQ(loadSlave(*state, baseline), EditorRefusal::none);
    ASSERT_EQ(subtractSlave(*state), EditorRefusal::none);
    setLeftLimit(*state, 100);
    setRightLimit(*state, 900);
    ASSERT_EQ(integrateSpectrum(*state), EditorRefusal::none);
    EXPECT_NE(state->doubleIntegral, 0.0);
    EXPECT_NEAR(printedValue(out, "doubleIntegral"), state->doubleIntegral,
                1e-6 * std::fabs(state->doubleIntegral));
    EXPECT_EQ(readWholeFile(path("d.txt")), spectrumFileText(state->differenceTrace.first(1024)));

    // The difference is the measured line without the slope, in the common scale.
    const std::vector<float> line = measured("strong1", 0.0f);
    const float factor = state->commonScale;
    for (int i = 1; i <= 1024; ++i) {
        ASSERT_NEAR(state->differenceTrace.point(i) * factor,
                    line[static_cast<std::size_t>(i - 1)] - line[0], 1e-3f * factor)
            << i;
    }
    EXPECT_NEAR(printedValue(out, "g"), 0.714484 * 9586.67 / 3400.0, 1e-5);
}

TEST_F(HobbelinBatch, GReadOutPrintsSixDigits) {
    // The cursor, as in the window, takes effect once "Get A spectrum" has been used.
    const std::string out =
        run({"masterFrequency=9500", "masterFieldMin=3000", "masterFieldMax=4024", "--master",
             write("a.txt", lineOfRange(2.0f)), "--g-at", "513", "--g-at", "513"});
    ASSERT_EQ(refusal, "");
    EXPECT_EQ(out, "g=1.932687\ng=1.932687\n");
}

TEST_F(HobbelinBatch, ExchangeAndAdjustRunInOrder) {
    const std::string a = write("a.txt", lineOfRange(2.0f));
    const std::string b = write("b.txt", lineOfRange(1.0f, 520));
    // Exchanging twice and adjusting over equal sweeps leave a difference the kernel gives too.
    run({"masterFrequency=9500", "masterFieldMin=3000", "masterFieldMax=4000",
         "slaveFrequency=9500", "slaveFieldMin=3000", "slaveFieldMax=4000", "--master", a,
         "--slave", b, "--exchange", "--exchange", "--adjust", "bAmplitude=-2", "--subtract",
         "--save-difference", path("d.txt")});
    ASSERT_EQ(refusal, "");
    auto state = std::make_unique<EditorState>();
    state->masterSweep = {3000.0f, 4000.0f, 9500.0f, 1024};
    state->slaveSweep = state->masterSweep;
    state->bAmplitude = -2.0f;
    ASSERT_EQ(loadMaster(*state, a), EditorRefusal::none);
    ASSERT_EQ(loadSlave(*state, b), EditorRefusal::none);
    ASSERT_EQ(adjustSlaveToMaster(*state), EditorRefusal::none);
    ASSERT_EQ(subtractSlave(*state), EditorRefusal::none);
    EXPECT_EQ(readWholeFile(path("d.txt")), spectrumFileText(state->differenceTrace.first(1024)));

    // A store given again later stores the difference of its own point of the steps.
    run({"masterFrequency=9500",
         "masterFieldMin=3000",
         "masterFieldMax=4000",
         "slaveFrequency=9500",
         "slaveFieldMin=3000",
         "slaveFieldMax=4000",
         "--master",
         a,
         "--slave",
         b,
         "--adjust",
         "bAmplitude=-2",
         "--subtract",
         "--save-difference",
         path("first.txt"),
         "bAmplitude=-1",
         "--subtract",
         "--save-difference",
         path("second.txt"),
         "--out-xy",
         path("second-xy.txt")});
    ASSERT_EQ(refusal, "");
    EXPECT_EQ(readWholeFile(path("first.txt")), readWholeFile(path("d.txt")));
    state->bAmplitude = -1.0f;
    ASSERT_EQ(subtractSlave(*state), EditorRefusal::none);
    EXPECT_EQ(readWholeFile(path("second.txt")),
              spectrumFileText(state->differenceTrace.first(1024)));
    EXPECT_NE(readWholeFile(path("second.txt")), readWholeFile(path("first.txt")));
    EXPECT_TRUE(std::filesystem::exists(path("second-xy.txt")));
}

TEST_F(HobbelinBatch, RefusedStepsAndBadValuesAreErrors) {
    const std::string a = write("a.txt", lineOfRange(2.0f));
    write("exists.txt", {1.0f});
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--slave", a}, "no master spectrum"},
        {{"--master", path("missing.txt")}, "cannot be opened"},
        {{"--master", write("bad.txt", {1.0f, 2.0f}, "x\n")}, "1024th value"},
        {{"--master", a, "--exchange"}, "no slave"},
        {{"--master", a, "--subtract"}, "no slave"},
        {{"--master", a, "--slave", a, "--adjust"}, "both frequencies"},
        {{"--master", a, "--slave", a, "--subtract", "--save-difference", path("d.txt")},
         "no non-zero difference"},
        {{"--master", a, "--slave", write("b.txt", lineOfRange(1.0f)), "--subtract",
          "--save-difference", path("exists.txt")},
         "--force"},
        {{"--integrate"}, "neither a difference nor a master"},
        {{"--master", a, "--g-at", "512"}, "no g value"},
        {{"--g-at", "512"}, "after --master"},
        {{"leftLimit=5", "--master", a}, "after --master"},
        {{"--master", a, "rightLimit=1"}, "rightLimit"},
        {{"--g-at", "0"}, "--g-at"},
        {{"--g-at", "1025"}, "--g-at"},
        {{"--g-at"}, "--g-at"},
        {{"leftLimit=0"}, "leftLimit"},
        {{"rightLimit=2000"}, "rightLimit"},
        {{"bAmplitude=x"}, "bAmplitude"},
        {{"--bogus"}, "unknown argument"},
        {{"masterFrequency=9500", "masterFieldMin=-1e38", "masterFieldMax=1e38", "--master", a,
          "--g-at", "513"},
         "no g value"},
        {{"--master", write("small.txt", {3.0f, 1.0f, 2.0f}), "--slave",
          write("large.txt", {1.8e30f, 1.0f, 5.0f})},
         "single precision"},
        // Every output is checked before anything runs, and written only when all succeeded.
        {{"--save-difference", path("d1.txt"), "--out-xy", path("d1.txt")}, "the same file"},
        {{"--save-difference", path("d1.txt"), "--save-difference", path("d1.txt")},
         "the same file"},
        {{"--master", path("exists.txt"), "--slave", a, "--subtract", "--force",
          "--save-difference", path("exists.txt")},
         "a file this run reads"},
        {{"--master", a, "--slave", path("b.txt"), "--subtract", "--save-difference",
          path("d1.txt"), "--plot", path("nodir/p.png")},
         "does not exist"},
        {{"--master", a, "--slave", path("b.txt"), "--subtract", "--save-difference",
          path("d1.txt"), "--exchange", "--exchange", "--slave", path("missing.txt")},
         "cannot be opened"},
    };
    for (const Case& c : cases) {
        run(c.arguments);
        EXPECT_NE(refusal.find(c.message), std::string::npos)
            << c.arguments[0] << ": '" << refusal << "'";
        EXPECT_EQ(refusal.find('\n'), std::string::npos);
    }
    EXPECT_EQ(*readWholeFile(path("exists.txt")), "1\n");
    EXPECT_FALSE(std::filesystem::exists(path("d1.txt")));
}

TEST_F(HobbelinBatch, AMeasuredFileSetsItsSweepUnlessTheCommandLineNamesIt) {
    const std::string dsc = EPR_TEST_DATA_DIR "/measured/strong1.dsc";
    // Point 513 lies at 3375 + 512 / 1023 * 50 gauss of the file's axis, at its 9586.67 MHz.
    const double field = 3375.0 + 512.0 / 1023.0 * 50.0;
    EXPECT_NEAR(printedValue(run({"--master", dsc, "--g-at", "513"}), "g"),
                0.714484 * 9586.67 / field, 2e-5);
    EXPECT_NEAR(printedValue(run({"masterFrequency=9000", "--master", dsc, "--g-at", "513"}), "g"),
                0.714484 * 9000.0 / field, 2e-5);
    // The text twin sets B's sweep (it has no frequency): adjusting needs B's frequency typed.
    EXPECT_EQ(
        run({"--master", dsc, "--slave", EPR_TEST_DATA_DIR "/measured/strong1.txt", "--adjust"}),
        "");
    EXPECT_NE(refusal.find("frequencies"), std::string::npos) << refusal;
    run({"--master", EPR_TEST_DATA_DIR "/measured/strong1.dta.missing.dsc"});
    EXPECT_NE(refusal.find("BES3T"), std::string::npos) << refusal;
}

TEST(EditorSweepValues, AShortFileReachesItsLastFieldAtItsLastPoint) {
    importers::MeasuredSweep sweep;
    sweep.axis = importers::FieldAxis{3000.0, 3511.0, 512};
    const EditorSweepValues values = editorSweepValues(sweep);
    EXPECT_FLOAT_EQ(*values.fieldMin, 3000.0f);
    EXPECT_FLOAT_EQ(*values.fieldMax, 4023.0f);  // 1 gauss per point over the 1023 steps
    EXPECT_FALSE(values.frequency);
}

}  // namespace
}  // namespace epr::editor
