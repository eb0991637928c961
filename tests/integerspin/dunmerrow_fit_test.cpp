// A fit keeps the intensity law it is given: eprsim fit dunmerrow as a user runs it.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "tests/support/batch_process.hpp"

namespace epr {
namespace {

class DunmerrowFit : public epr::testing::BatchProcessTest {
  protected:
    // The fitted splittingCentre of the fit's table.
    static double fittedCentre(const std::string& table) {
        std::istringstream line(table);
        std::string name, word, start, fitted;
        line >> name >> word >> start >> word >> fitted;
        EXPECT_EQ(name, "splittingCentre") << table;
        return std::stod(fitted);
    }
};

// A textbook-law spectrum (centre 450 gauss) fitted from 400 gauss: under the textbook law the
// fit finds 450; under the program's own law, the default, it finds another spectrum far away.
TEST_F(DunmerrowFit, TheFitComputesInTheLawItIsGiven) {
    ASSERT_EQ(
        runEprsim("dunmerrow intensityLaw=textbook powder=converged --out measured.txt").status, 0);
    const std::string fit =
        "fit dunmerrow --exp measured.txt --vary splittingCentre"
        " --baseline constant splittingCentre=400 powder=converged";
    const auto textbook = runEprsim(fit + " intensityLaw=textbook");
    ASSERT_EQ(textbook.status, 0) << textbook.err;
    EXPECT_NEAR(fittedCentre(textbook.out), 450.0, 0.1);
    const auto own = runEprsim(fit);
    ASSERT_EQ(own.status, 0) << own.err;
    EXPECT_GT(std::abs(fittedCentre(own.out) - 450.0), 50.0);
}

}  // namespace
}  // namespace epr
