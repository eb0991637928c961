#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "gstrain/strain_kernel.hpp"
#include "shell/spectrum_file.hpp"
#include "tests/support/batch_process.hpp"

namespace epr::gstrain {
namespace {

namespace fs = std::filesystem;

class MarlinthCommand : public epr::testing::BatchProcessTest {
  protected:
    epr::testing::CommandOutcome run(const std::string& arguments) const {
        return runEprsim("marlinth " + arguments);
    }
};

TEST_F(MarlinthCommand, StoresTheSumTheKernelComputes) {
    const epr::testing::CommandOutcome outcome =
        run("fieldMin=2800 fieldMax=3800 frequency=9400 thetaSteps=40 phiSteps=31 "
            "residualWidth=0.002 s1.gX=1.95 s2.enabled=on s2.gZ=2.1 s2.wXY=0.004 s2.wYZ=-0.003 "
            "s2.ratio=0.5 s3.ratio=3 --out sim.txt");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("sim.txt"), std::string::npos);

    auto p = std::make_unique<MarlinthParameters>();
    p->sweep = {2800.0f, 3800.0f, 9400.0f, 1024};
    p->thetaSteps = 40;
    p->phiSteps = 31;
    p->residualWidth = 0.002f;
    p->species[0].gX = 1.95f;
    p->species[1].enabled = kFlagOn;
    p->species[1].gZ = 2.1f;
    p->species[1].wXY = 0.004f;
    p->species[1].wYZ = -0.003f;
    p->species[1].ratio = 0.5f;
    p->species[2].ratio = 3.0f;  // species 3 stays off
    sumStrainComponents(*p, p->simulatedTrace);
    ASSERT_GT(p->simulatedTrace.amplitude, 0.0f);
    EXPECT_EQ(file("sim.txt"), spectrumFileText(p->simulatedTrace.first(1024)));
}

TEST_F(MarlinthCommand, FieldMinBelowOneHundredCountsAsOneHundred) {
    // As in the window: the field keeps the text typed, the sweep starts at 100 gauss.
    const epr::testing::CommandOutcome low =
        run("fieldMin=50 thetaSteps=20 --out low.txt --fields");
    ASSERT_EQ(low.status, 0) << low.err;
    EXPECT_NE(low.out.find("1056 \"B - min\" \"50\""), std::string::npos) << low.out;
    ASSERT_EQ(run("fieldMin=100 thetaSteps=20 --out hundred.txt").status, 0);
    EXPECT_EQ(file("low.txt"), file("hundred.txt"));
    EXPECT_NE(file("low.txt").find_first_not_of(" 0.-\r\n"), std::string::npos);
}

TEST_F(MarlinthCommand, ExperimentalFileSetsThePointCount) {
    std::string text;
    for (int i = 0; i < 700; ++i) {
        text += std::to_string(i % 50) + "\n";
    }
    write("exp.txt", text);
    ASSERT_EQ(run("--exp exp.txt --out sim.txt").status, 0);
    EXPECT_EQ(readSpectrumText(file("sim.txt")).values.size(), 700u);
}

TEST_F(MarlinthCommand, NoSpeciesStoresAFlatSpectrum) {
    ASSERT_EQ(run("s1.enabled=off --out flat.txt").status, 0);
    const auto reading = readSpectrumText(file("flat.txt"));
    ASSERT_EQ(reading.values.size(), 1024u);
    EXPECT_TRUE(std::all_of(reading.values.begin(), reading.values.end(),
                            [](float v) { return v == 0.0f; }));
}

TEST_F(MarlinthCommand, BadInputIsRefusedWithStatusTwo) {
    write("existing.txt", "keep me\n");
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"s6.gX=2", "unknown parameter 's6.gX'"},
        {"s1.gQ=2", "unknown parameter 's1.gQ'"},
        {"gX=2", "unknown parameter 'gX'"},
        {"s2.enabled=maybe", "bad value for s2.enabled"},
        {"s3.wXY=abc", "bad value for s3.wXY"},
        {"fieldMin=low", "bad value for fieldMin"},
        {"thetaSteps=", "bad value for thetaSteps"},
        {"phiSteps=40.5", "not a whole number"},
        {"--exp absent.txt", "absent.txt"},
        {"--out existing.txt", "existing.txt"},
        {"--out", "needs a file name"},
        {"--frobnicate", "unknown argument"},
    };
    for (const auto& c : cases) {
        const epr::testing::CommandOutcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.arguments;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos)
            << c.arguments << ": " << outcome.err;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    }
    EXPECT_EQ(file("existing.txt"), "keep me\n");
    EXPECT_EQ(run("--out existing.txt --force").status, 0);
    EXPECT_NE(file("existing.txt"), "keep me\n");
}

TEST_F(MarlinthCommand, HelpListsEveryParameterWithItsDefault) {
    const epr::testing::CommandOutcome help = run("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* text :
         {"fieldMin=2400 gauss", "fieldMax=4400 gauss", "frequency=9500 MHz", "thetaSteps=100",
          "phiSteps=100", "residualWidth=0", "s1.gX=1.9", "s1.gY=1.94", "s1.gZ=2.05", "s1.wXX=0.01",
          "s1.enabled=on", "s2.gX=2", "s2.enabled=off", "s5.wYZ=0", "s5.ratio=1", "--out FILE",
          "--exp FILE", "--force"}) {
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
    }
}

TEST_F(MarlinthCommand, PowderConvergedGivesTheKernelsConvergedAverage) {
    // Two species with off-diagonal strain.
    const std::string physics =
        "thetaSteps=30 phiSteps=31 s1.wXY=0.004 s2.enabled=on s2.gZ=2.1 s2.wYZ=-0.003 ";
    ASSERT_EQ(run(physics + "powder=converged --out converged.txt").status, 0);
    ASSERT_EQ(run(physics + "--out original.txt").status, 0);

    auto p = std::make_unique<MarlinthParameters>();
    p->thetaSteps = 30;
    p->phiSteps = 31;
    p->species[0].wXY = 0.004f;
    p->species[1].enabled = kFlagOn;
    p->species[1].gZ = 2.1f;
    p->species[1].wYZ = -0.003f;
    p->powderAverage = PowderAverage::converged;
    sumStrainComponents(*p, p->simulatedTrace);
    const std::string converged = spectrumFileText(p->simulatedTrace.first(1024));
    EXPECT_EQ(file("converged.txt"), converged);
    EXPECT_NE(file("original.txt"), converged);
}

}  // namespace
}  // namespace epr::gstrain
