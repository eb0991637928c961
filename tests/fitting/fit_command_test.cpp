// eprsim fit as a user runs it: a measured spectrometer file, the table it prints, the files it
// writes, and one line with status 2 for what cannot be fitted.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "tests/support/batch_process.hpp"

namespace epr {
namespace {

const std::string kStrong = EPR_MEASURED_DATA_DIR "/strong1.dsc";

class FitCommand : public epr::testing::BatchProcessTest {};

// One isotropic line fitted to a measured spectrum from three starts: the same line each time,
// within the noise of the spectrum.
TEST_F(FitCommand, FindsTheMeasuredLineFromThreeStarts) {
    for (const char* start :
         {"c1.g=2.010 linewidth=1", "c1.g=2.020 linewidth=3", "c1.g=2.005 linewidth=8"}) {
        SCOPED_TRACE(start);
        const auto outcome = runEprsim("fit corvanel --exp '" + kStrong +
                                       "' --vary c1.g,linewidth --baseline linear --method global"
                                       " --range c1.g=2.0:2.03 --range linewidth=0.2:10 " +
                                       std::string(start));
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        std::istringstream lines(outcome.out);
        std::string name, word, startValue, fitted;
        double g = 0.0;
        double width = 0.0;
        for (double* value : {&g, &width}) {
            lines >> name >> word >> startValue >> word >> fitted;
            std::getline(lines, word);
            *value = std::stod(fitted);
        }
        EXPECT_NEAR(g, 2.01485, 0.0002);
        EXPECT_NEAR(width, 2.93, 0.05);
        const std::size_t percent = outcome.out.find("% of the peak-to-peak");
        ASSERT_NE(percent, std::string::npos) << outcome.out;
        const std::size_t open = outcome.out.rfind('(', percent);
        EXPECT_LT(std::stod(outcome.out.substr(open + 1)), 5.0) << outcome.out;
    }
}

TEST_F(FitCommand, StoresTheBestSimulationAndTheReportWithoutReplacingFiles) {
    const std::string fit = "fit corvanel --exp '" + kStrong +
                            "' --vary c1.g,linewidth c1.g=2.0148 linewidth=3 --baseline linear";
    const auto outcome = runEprsim(fit + " --out best.txt --report report.txt");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::string best = file("best.txt");
    EXPECT_EQ(std::count(best.begin(), best.end(), '\n'), 1024);
    EXPECT_NE(file("report.txt").find("correlation:"), std::string::npos);
    const auto again = runEprsim(fit + " --out best.txt");
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.err.find("best.txt"), std::string::npos);
}

TEST_F(FitCommand, RefusesWhatCannotBeFittedWithOneLine) {
    const std::string exp = " --exp '" + kStrong + "'";
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"fit corvanel --vary c1.g", "--exp"},
        {"fit corvanel" + exp, "--vary"},
        {"fit corvanel" + exp + " --vary c1.q", "unknown parameter 'c1.q'"},
        {"fit corvanel" + exp + " --vary c1.n1", "not a continuous parameter"},
        {"fit corvanel" + exp + " --vary c1.g --range c1.g=2.1:2.0", "empty range"},
        {"fit corvanel" + exp + " --vary c1.g --method fast", "bad value for --method"},
        {"fit corvanel" + exp + " --vary c1.g --range linewidth=1:2", "not varied"},
        {"fit nothing", "no program 'nothing'"},
    };
    for (const auto& c : cases) {
        const auto outcome = runEprsim(c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.arguments;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos)
            << c.arguments << ": " << outcome.err;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    }
}

}  // namespace
}  // namespace epr
