#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hyperfine/brannock_batch.hpp"
#include "hyperfine/hyperfine_kernel.hpp"
#include "shell/spectrum_file.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::hyperfine {
namespace {

namespace fs = std::filesystem;

class BrannockBatch : public ::testing::Test {
  protected:
    static int run(const std::vector<std::string>& arguments, std::string* output = nullptr) {
        const std::vector<std::string_view> views(arguments.begin(), arguments.end());
        std::ostringstream out;
        const int status = brannockBatch().run(views, out);
        if (output != nullptr) {
            *output = out.str();
        }
        return status;
    }

    epr::testing::ScratchFolder scratch;
    const std::filesystem::path& directory = scratch.path();
};

TEST_F(BrannockBatch, StoresTheSpectrumOfTheNamedParameters) {
    const fs::path file = directory / "sim.txt";
    std::string output;
    ASSERT_EQ(run({"c1.metalSpin=1.5", "c1.metalAZ=180", "c1.metalAX=20", "c1.metalAY=20",
                   "c1.gZ=2.2", "c1.ligandSpin=1", "c1.ligandCount=4", "c1.ligandAZ=14",
                   "c1.naturalAbundance=on", "c2.relativeIntensity=0.3", "c2.gZ=2.1",
                   "thetaSteps=30", "phiSteps=10", "fieldMin=2600", "--out", file.string()},
                  &output),
              0);
    EXPECT_NE(output.find("1024 points"), std::string::npos);

    const auto expected = std::make_unique<BrannockParameters>();
    auto& c1 = expected->components[0];
    c1.metalSpin = 1.5f;
    c1.metalAZ = 180.0f;
    c1.metalAX = c1.metalAY = 20.0f;
    c1.gZ = 2.2f;
    c1.ligandSpin = 1.0f;
    c1.ligandCount = 4;
    c1.ligandAZ = 14.0f;
    c1.naturalAbundance = -1;
    expected->components[1].relativeIntensity = 0.3f;
    expected->components[1].gZ = 2.1f;
    expected->thetaSteps = 30;
    expected->phiSteps = 10;
    expected->sweep.fieldMin = 2600.0f;
    updateSpectrum(*expected, expected->simulatedTrace);
    EXPECT_EQ(*readWholeFile(file), spectrumFileText(expected->simulatedTrace.first(1024)));

    // An existing file is kept unless --force is given.
    EXPECT_THROW(run({"--out", file.string()}), batch::UsageError);
    EXPECT_EQ(*readWholeFile(file), spectrumFileText(expected->simulatedTrace.first(1024)));
    EXPECT_EQ(run({"--out", file.string(), "--force"}), 0);
    EXPECT_NE(*readWholeFile(file), spectrumFileText(expected->simulatedTrace.first(1024)));
}

TEST_F(BrannockBatch, AcceptsEveryHalfIntegerSpinAndCountsUpToSix) {
    for (const char* spin : {"0", "0.5", "1", "2.5", "3.5", "4.5"}) {
        EXPECT_EQ(run({std::string("c2.ligandSpin=") + spin, "c2.ligandCount=6", "thetaSteps=2",
                       "phiSteps=2"}),
                  0)
            << spin;
    }
}

TEST_F(BrannockBatch, RefusesValuesTheDialogWouldNotKeep) {
    const char* refused[] = {
        "c1.metalSpin=0.7",
        "c1.metalSpin=5",
        "c2.ligandSpin=-0.5",
        "c1.extraSpin=1.25",
        "c1.ligandCount=7",
        "c2.ligandCount=-1",
        "c1.gZ=abc",
        "c3.gZ=2",
        "gZ=2",
        "c1.relativeIntensity=0.5",
        "c1.naturalAbundance=maybe",
        "thetaSteps=x",
    };
    for (const char* argument : refused) {
        EXPECT_THROW(run({argument}), batch::UsageError) << argument;
    }
    EXPECT_THROW(run({"--out"}), batch::UsageError);
    EXPECT_THROW(run({"--bogus"}), batch::UsageError);
}

TEST_F(BrannockBatch, CommandLineReportsABadSpinOnOneLineWithStatusTwo) {
    const fs::path err = directory / "err.txt";
    const std::string command =
        "'" EPR_BIN_DIR "/eprsim' brannock c1.metalSpin=0.7 2>'" + err.string() + "' >/dev/null";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    const std::string message = *readWholeFile(err);
    EXPECT_NE(message.find("c1.metalSpin"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
}

TEST_F(BrannockBatch, PowderConvergedGivesTheKernelsConvergedAverage) {
    // Axial copper with four nitrogens, one component.
    const std::vector<std::string> physics = {
        "c1.metalSpin=1.5", "c1.metalAZ=180", "c1.gZ=2.2",
        "c1.gY=2.05",       "c1.gX=2.05",     "c1.ligandSpin=1",
        "c1.ligandCount=4", "c1.ligandAZ=14", "c2.relativeIntensity=0",
        "thetaSteps=30",    "phiSteps=10"};
    const auto runWith = [&](const std::vector<std::string>& extra, const fs::path& file) {
        std::vector<std::string> arguments = physics;
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.insert(arguments.end(), {"--out", file.string()});
        return run(arguments);
    };
    ASSERT_EQ(runWith({"powder=converged"}, directory / "converged.txt"), 0);
    ASSERT_EQ(runWith({}, directory / "original.txt"), 0);

    const auto expected = std::make_unique<BrannockParameters>();
    auto& c1 = expected->components[0];
    c1.metalSpin = 1.5f;
    c1.metalAZ = 180.0f;
    c1.gZ = 2.2f;
    c1.gY = c1.gX = 2.05f;
    c1.ligandSpin = 1.0f;
    c1.ligandCount = 4;
    c1.ligandAZ = 14.0f;
    expected->components[1].relativeIntensity = 0.0f;
    expected->thetaSteps = 30;
    expected->phiSteps = 10;
    expected->powderAverage = PowderAverage::converged;
    updateSpectrum(*expected, expected->simulatedTrace);
    const std::string converged = spectrumFileText(expected->simulatedTrace.first(1024));
    EXPECT_EQ(*readWholeFile(directory / "converged.txt"), converged);
    EXPECT_NE(*readWholeFile(directory / "original.txt"), converged);
}

// model=exact may stand anywhere: the nuclear g typed before it still reaches its field, which
// only the exact model shows.
TEST_F(BrannockBatch, ModelExactAnywhereGivesTheKernelsExactSpectrumWithItsFields) {
    const std::vector<std::string> physics = {
        "c1.metalSpin=1.5", "c1.metalAZ=180",        "c1.gZ=2.2",       "c1.gY=2.05",
        "c1.gX=2.05",       "c1.metalNuclearG=1.48", "powder=converged"};
    std::vector<std::string> first = {"model=exact"};
    first.insert(first.end(), physics.begin(), physics.end());
    std::vector<std::string> last = physics;
    last.push_back("model=exact");
    for (auto* arguments : {&first, &last}) {
        arguments->insert(
            arguments->end(),
            {"--out", (directory / (arguments == &first ? "a.txt" : "b.txt")).string()});
        ASSERT_EQ(run(*arguments), 0);
    }
    const auto expected = std::make_unique<BrannockParameters>();
    auto& c1 = expected->components[0];
    c1.metalSpin = 1.5f;
    c1.metalAZ = 180.0f;
    c1.gZ = 2.2f;
    c1.gY = c1.gX = 2.05f;
    c1.metalNuclearG = 1.48f;
    expected->powderAverage = PowderAverage::converged;
    expected->model = BrannockModel::exact;
    updateSpectrum(*expected, expected->simulatedTrace);
    const std::string exact = spectrumFileText(expected->simulatedTrace.first(1024));
    EXPECT_EQ(*readWholeFile(directory / "a.txt"), exact);
    EXPECT_EQ(*readWholeFile(directory / "b.txt"), exact);

    std::string help;
    std::ostringstream out;
    brannockBatch().help(out);
    help = out.str();
    EXPECT_NE(help.find("model"), std::string::npos);
    EXPECT_NE(help.find("second-order|exact"), std::string::npos) << help;
    EXPECT_NE(help.find("65Cu"), std::string::npos);
}

}  // namespace
}  // namespace epr::hyperfine
