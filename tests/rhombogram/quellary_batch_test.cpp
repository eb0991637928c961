#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "rhombogram/rhombicity_spectra.hpp"
#include "shell/spectrum_file.hpp"
#include "tests/support/batch_process.hpp"

namespace epr::rhombogram {
namespace {

namespace fs = std::filesystem;

class QuellaryCommand : public epr::testing::BatchProcessTest {
  protected:
    epr::testing::CommandOutcome run(const std::string& arguments) const {
        return runEprsim("quellary " + arguments);
    }
};

std::unique_ptr<QuellaryState> record(int twoS, float rhombicity) {
    auto state = std::make_unique<QuellaryState>();
    state->twoS = twoS;
    state->rhombicity = rhombicity;
    state->stepZ = 50;
    buildQuellaryLineTable(state->lineTable);
    updateEffectiveGValues(*state);
    return state;
}

TEST_F(QuellaryCommand, WritesTheGValueTableWithUnsetRows) {
    const epr::testing::CommandOutcome outcome =
        run("twoS=5 rhombicity=0.33333334 --gvalues g.txt");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    std::istringstream lines(file("g.txt"));
    const double expected[5][3] = {{0.607, 9.678, 0.857},
                                   {4.286, 4.286, 4.286},
                                   {9.678, 0.607, 0.857},
                                   {999, 999, 999},
                                   {999, 999, 999}};
    for (const auto& row : expected) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        std::istringstream values(line);
        for (double g : row) {
            double read = 0.0;
            ASSERT_TRUE(values >> read) << line;
            EXPECT_NEAR(read, g, 0.0005) << line;
        }
        EXPECT_TRUE((values >> std::ws).eof()) << line;
    }
    std::string extra;
    EXPECT_FALSE(std::getline(lines, extra));
}

// The g-value table alone needs no spectrum: none is computed, so none is flat to warn about;
// the same run with a spectrum output computes it and says that it is flat.
TEST_F(QuellaryCommand, TheGValueTableAloneComputesNoSpectrum) {
    const epr::testing::CommandOutcome alone = run("frequency=0 --gvalues g.txt");
    ASSERT_EQ(alone.status, 0) << alone.err;
    EXPECT_EQ(alone.err, "");
    const std::string table = file("g.txt");
    const epr::testing::CommandOutcome withSpectrum =
        run("frequency=0 --gvalues g.txt --out sim.txt --force");
    ASSERT_EQ(withSpectrum.status, 0) << withSpectrum.err;
    EXPECT_NE(withSpectrum.err.find("flat"), std::string::npos) << withSpectrum.err;
    EXPECT_EQ(file("g.txt"), table);
}

TEST_F(QuellaryCommand, StoresTheSumAndTheDistributedSpectrumOfTheKernel) {
    ASSERT_EQ(run("twoS=7 rhombicity=0.05 stepZ=50 linewidth=20 --out sum.txt").status, 0);
    auto state = record(7, 0.05f);
    state->linewidth = 20.0f;
    sumSpectrum(*state);
    EXPECT_EQ(file("sum.txt"), spectrumFileText(state->simulatedTrace.values));

    const epr::testing::CommandOutcome outcome =
        run("twoS=5 rhombicity=0.1 stepZ=50 distributionSteps=6 standardDeviation=-80 "
            "distributionMode=absolute blowUp=2 --distributed --out dist.txt --gvalues g.txt");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("amplitude"), std::string::npos);
    state = record(5, 0.1f);
    state->distributionSteps = 7;
    setStandardDeviation(*state, -80);
    state->distributionMode = DistributionMode::absolute;
    state->blowUp = 2.0f;
    distributedSpectrum(*state);
    EXPECT_EQ(file("dist.txt"), spectrumFileText(state->simulatedTrace.values));
    // The table belongs to the E/D typed, not to the last distribution step.
    double gz = 0.0;
    std::istringstream(file("g.txt")) >> gz;
    EXPECT_NEAR(gz, 1.708249, 1e-6);  // |+-1/2> along z at E/D = 0.1
}

TEST_F(QuellaryCommand, AnExperimentalFileLeavesTheStoredTraceWhole) {
    std::string text;
    for (int i = 0; i < 300; ++i) {
        text += std::to_string(i % 17) + "\n";
    }
    write("exp.txt", text);
    const epr::testing::CommandOutcome outcome = run("stepZ=20 --exp exp.txt --out sim.txt");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    auto state = record(3, 0.0f);
    state->stepZ = 20;
    sumSpectrum(*state);  // computed and stored on 1024 points whatever the file holds
    EXPECT_EQ(file("sim.txt"), spectrumFileText(state->simulatedTrace.values));
}

TEST_F(QuellaryCommand, TheUpDownStepGivesTheRhombicityOfItsPosition) {
    // Step 334 is exactly 1/3, step 100 is 0.1: the same table and spectrum as E/D given alone.
    for (const auto& [step, rhombicity] : {std::pair{"334", "0.33333334"}, {"100", "0.1"}}) {
        ASSERT_EQ(run(std::string("twoS=7 stepZ=30 rhombicityStep=") + step +
                      " --out a.txt --gvalues ga.txt --force")
                      .status,
                  0);
        ASSERT_EQ(run(std::string("twoS=7 stepZ=30 rhombicity=") + rhombicity +
                      " --out b.txt --gvalues gb.txt --force")
                      .status,
                  0);
        EXPECT_EQ(file("a.txt"), file("b.txt")) << step;
        EXPECT_EQ(file("ga.txt"), file("gb.txt")) << step;
    }
}

TEST_F(QuellaryCommand, RefusesBadInputWithOneLineAndStatusTwo) {
    write("taken.txt", "keep\n");
    const char* refused[] = {
        "twoS=4",
        "twoS=11",
        "twoS=5.0",
        "rhombicityStep=335",
        "rhombicityStep=-1",
        "rhombicityStep=2.5",
        "distributionSteps=12.5",
        "distributionSteps=1e2",
        "standardDeviation=51.0",
        "standardDeviation=10000",
        "stepZ=40.5",
        "rhombicity=0.34",
        "rhombicity=-0.01",
        "stepZ=0",
        "stepXY=1000",
        "frequency=-1",
        "distributionSteps=20000",
        "standardDeviation=abc",
        "distributionMode=ABS",
        "fieldMin=5000",
        "spin=3",
        "--out",
        "--gvalues taken.txt",
        "--out taken.txt",
        "--exp missing.txt",
        "--bogus",
    };
    for (const char* arguments : refused) {
        const epr::testing::CommandOutcome outcome = run(arguments);
        EXPECT_EQ(outcome.status, 2) << arguments;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1)
            << arguments << ": " << outcome.err;
    }
    EXPECT_EQ(file("taken.txt"), "keep\n");
    EXPECT_EQ(run("stepZ=10 --gvalues taken.txt --force").status, 0);
    EXPECT_NE(file("taken.txt"), "keep\n");
}

TEST_F(QuellaryCommand, ZeroFrequencyGivesAnUnsetTableAndAFlatSpectrum) {
    const epr::testing::CommandOutcome outcome =
        run("frequency=0 stepZ=20 --out sim.txt --gvalues g.txt");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(file("g.txt"), "999 999 999\n999 999 999\n999 999 999\n999 999 999\n999 999 999\n");
    const std::vector<float> zeros(kQuellaryPoints, 0.0f);
    EXPECT_EQ(file("sim.txt"), spectrumFileText(zeros));
}

// model=exact may stand anywhere: the D-value and temperature given before it still reach their
// fields, which only the exact model shows.
TEST_F(QuellaryCommand, ModelExactAnywhereGivesTheKernelsExactSpectrum) {
    ASSERT_EQ(run("twoS=3 dValue=5 temperature=10 model=exact --out a.txt").status, 0);
    ASSERT_EQ(run("model=exact twoS=3 dValue=5 temperature=10 --out b.txt").status, 0);
    auto expected = record(3, 0.0f);
    expected->model = QuellaryModel::exact;
    expected->exactD = 5.0f;
    expected->temperature = 10.0f;
    expected->stepZ = 200;
    sumSpectrum(*expected);
    const std::string text = spectrumFileText(expected->simulatedTrace.first(1024));
    EXPECT_EQ(file("a.txt"), text);
    EXPECT_EQ(file("b.txt"), text);
    const epr::testing::CommandOutcome refused = run("model=exact temperature=-1");
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("temperature"), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace epr::rhombogram
