#include <gtest/gtest.h>

#include <memory>

#include "integerspin/doublet_simulation.hpp"
#include "tests/integerspin/doublet_reference.hpp"
#include "tests/support/powder_reference.hpp"

namespace epr::integerspin {
namespace {

// Both traces are divided by the parallel-mode peak-to-peak, so the normal mode's deviation also
// checks its size relative to the parallel mode.
TEST(ConvergedDoublet, DefaultsWithinATenthOfAPercentOfTheReferenceInBothModes) {
    auto p = std::make_unique<DoubletParameters>();
    const ReferenceSpectra reference = referenceDoubletSpectra(*p, 50000);
    p->powderAverage = PowderAverage::converged;
    simulateDoubletDualMode(*p, p->parallelTrace, p->normalTrace);
    EXPECT_LT(testing::deviationOfPeakToPeak(p->parallelTrace.first(1024),
                                             reference.parallel.first(1024)),
              1e-3);
    EXPECT_LT(
        testing::deviationOfPeakToPeak(p->normalTrace.first(1024), reference.normal.first(1024)),
        1e-3);
}

TEST(ConvergedDoublet, UnusableDistributionsStayFlatAsOnTheGrid) {
    auto p = std::make_unique<DoubletParameters>();
    p->powderAverage = PowderAverage::converged;
    p->splittingWidth = 0.0f;
    simulateDoubletDualMode(*p, p->parallelTrace, p->normalTrace);
    EXPECT_EQ(p->parallelTrace.amplitude, 0.0f);
    EXPECT_EQ(p->parallelTrace.point(100), 0.0f);
}

TEST(ConvergedDoublet, OriginalIsTheDefaultAndStaysBitForBitAfterAConvergedRun) {
    auto p = std::make_unique<DoubletParameters>();
    EXPECT_EQ(p->powderAverage, PowderAverage::original);
    simulateDoubletDualMode(*p, p->parallelTrace, p->normalTrace);
    const SpectrumTrace parallel = p->parallelTrace;
    const SpectrumTrace normal = p->normalTrace;
    p->powderAverage = PowderAverage::converged;
    simulateDoubletDualMode(*p, p->parallelTrace, p->normalTrace);
    p->powderAverage = PowderAverage::original;
    simulateDoubletDualMode(*p, p->parallelTrace, p->normalTrace);
    EXPECT_EQ(p->parallelTrace.values, parallel.values);
    EXPECT_EQ(p->normalTrace.values, normal.values);
}

}  // namespace
}  // namespace epr::integerspin
