// Spin System through eprsim: list-valued parameters and their refusals, the refused record
// without a width, and the stored field axis.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/batch_process.hpp"

namespace epr::testing {
namespace {

class SpinSystemBatch : public BatchProcessTest {};

TEST_F(SpinSystemBatch, ListValuesReachTheirElementsAndWrongCountsAreRefused) {
    const CommandOutcome listed = runEprsim(
        "spinsystem g=2.25,2.05,2.05 gEuler=0,30,0 n1Isotope=63Cu n1A=60,60,550 "
        "gaussianWidth=20 fieldMin=2600 fieldMax=3600 --fields");
    ASSERT_EQ(listed.status, 0) << listed.err;
    // --fields lists each control's id, caption and text: every element its own value.
    for (const char* shown : {"\"g 1\" \"2.25\"", "\"g 3\" \"2.05\"", "\"g angle 2\" \"30\"",
                              "\"n1 A3\" \"550\"", "\"n1 isotope\" \"63Cu\""}) {
        EXPECT_NE(listed.out.find(shown), std::string::npos) << shown << "\n" << listed.out;
    }
    struct Refusal {
        const char* arguments;
        const char* reason;
    };
    const Refusal refusals[] = {
        {"g=2,0023", "g takes 1 or 3 values; use a decimal point"},
        {"gEuler=10", "gEuler takes 3 values"},
        {"n1A=1,2", "n1A takes 1 or 3 values"},
        {"S=0.7", "S"},
        {"points=100", "128 ... 8192"},
        {"lineShape=cauchy", "lineShape"},
        {"n1Isotope=14C", "n1Isotope"},
    };
    for (const Refusal& r : refusals) {
        const CommandOutcome refused =
            runEprsim(std::string("spinsystem gaussianWidth=1 ") + r.arguments + " --out x.txt");
        EXPECT_EQ(refused.status, 2) << r.arguments;
        EXPECT_NE(refused.err.find(r.reason), std::string::npos)
            << r.arguments << ": " << refused.err;
        EXPECT_EQ(file("x.txt"), "<missing>");
    }
}

TEST_F(SpinSystemBatch, ASystemWithoutWidthIsRefusedAndNoFileIsWritten) {
    const CommandOutcome refused = runEprsim("spinsystem --out x.txt --out-xy x.xy");
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("no line width"), std::string::npos) << refused.err;
    EXPECT_EQ(file("x.txt"), "<missing>");
    EXPECT_EQ(file("x.xy"), "<missing>");
}

TEST_F(SpinSystemBatch, ATripletIsStoredWithItsFieldAxis) {
    const CommandOutcome run = runEprsim(
        "spinsystem S=1 D=900 E=90 g=2.003 gaussianWidth=20 fieldMin=1000 fieldMax=5000 "
        "points=512 --out-xy t.xy");
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream table(file("t.xy"));
    std::string line;
    std::getline(table, line);
    EXPECT_EQ(line, "field_G\tsimulated");
    int rows = 0;
    double lowest = 0.0;
    double highest = 0.0;
    while (std::getline(table, line)) {
        std::istringstream row(line);
        double field = 0.0;
        double value = 0.0;
        row >> field >> value;
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
        ++rows;
    }
    EXPECT_EQ(rows, 512);
    EXPECT_NEAR(highest - lowest, 1.0, 1e-5);
}

TEST_F(SpinSystemBatch, ASystemFileIsReadBeforeTheAssignmentsAndSavedAfterTheRun) {
    write("mn.sys", "S = 5/2\nnucleus = 55Mn A=[250]\n");
    const CommandOutcome run = runEprsim(
        "spinsystem --system mn.sys D=300 gaussianWidth=5 fieldMin=2600 fieldMax=4200 "
        "--save-system out.sys --out-xy mn.xy");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string saved = file("out.sys");
    EXPECT_NE(saved.find("S = 5/2"), std::string::npos) << saved;
    EXPECT_NE(saved.find("D = 300 MHz"), std::string::npos) << saved;
    EXPECT_NE(saved.find("nucleus = 55Mn count=1 A=[250 250 250] MHz"), std::string::npos) << saved;
    // Saving again refuses the existing file; a bad file is refused with its line.
    EXPECT_EQ(runEprsim("spinsystem --system out.sys gaussianWidth=5 --save-system out.sys").status,
              2);
    write("bad.sys", "S = 1\n\ng = 2 2\n");
    const CommandOutcome bad = runEprsim("spinsystem --system bad.sys gaussianWidth=5");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("bad.sys: line 3: g takes 1 or 3 numbers"), std::string::npos)
        << bad.err;
}

}  // namespace
}  // namespace epr::testing
