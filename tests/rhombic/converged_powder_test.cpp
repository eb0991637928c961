#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rhombic/powder_kernel.hpp"
#include "tests/rhombic/powder_reference.hpp"

namespace epr::rhombic {
namespace {

struct ConvergenceCase {
    std::string name;
    std::function<void(PowderParameters&)> set;
};

TEST(ConvergedRhombicPowder, WithinATenthOfAPercentOfTheReference) {
    const std::vector<ConvergenceCase> cases = {
        {"defaults", [](PowderParameters&) {}},
        {"wider anisotropy and unequal widths",
         [](PowderParameters& p) {
             p.gZ = 2.3f;
             p.gY = 2.1f;
             p.gX = 1.85f;
             p.widthZ = 8.0f;
             p.widthX = 20.0f;
         }},
    };
    for (const ConvergenceCase& c : cases) {
        auto p = std::make_unique<PowderParameters>();
        c.set(*p);
        const SpectrumTrace reference = referenceRhombicPowder(*p, 4000, 100);
        p->powderAverage = PowderAverage::converged;
        simulateRhombicPowder(*p, p->simulatedTrace);
        EXPECT_LT(
            testing::deviationOfPeakToPeak(p->simulatedTrace.first(1024), reference.first(1024)),
            1e-3)
            << c.name;
        EXPECT_NEAR(p->simulatedTrace.amplitude, reference.amplitude * 400.0f / (4000.0f * 100.0f),
                    2e-3f * p->simulatedTrace.amplitude)
            << c.name << ": the sum is scaled to the 40 x 10 orientations of the grid";
    }
}

// The reference is what the original grid tends to: on 8000 x 10 orientations it comes within
// the same tenth of a percent.
TEST(ConvergedRhombicPowder, ReferenceIsWhereTheOriginalGridGoes) {
    auto p = std::make_unique<PowderParameters>();
    const SpectrumTrace reference = referenceRhombicPowder(*p, 4000, 100);
    p->thetaSteps = 8000;
    simulateRhombicPowder(*p, p->simulatedTrace);
    EXPECT_LT(testing::deviationOfPeakToPeak(p->simulatedTrace.first(1024), reference.first(1024)),
              1e-3);
}

TEST(ConvergedRhombicPowder, OriginalIsTheDefaultAndStaysBitForBitAfterAConvergedRun) {
    auto p = std::make_unique<PowderParameters>();
    EXPECT_EQ(p->powderAverage, PowderAverage::original);
    simulateRhombicPowder(*p, p->simulatedTrace);
    const SpectrumTrace original = p->simulatedTrace;
    p->powderAverage = PowderAverage::converged;
    simulateRhombicPowder(*p, p->simulatedTrace);
    p->powderAverage = PowderAverage::original;
    simulateRhombicPowder(*p, p->simulatedTrace);
    EXPECT_EQ(p->simulatedTrace.values, original.values);
    EXPECT_EQ(p->simulatedTrace.amplitude, original.amplitude);
}

TEST(ConvergedRhombicPowder, AStopRequestEndsAtTheFirstLineWithAFlatTrace) {
    auto p = std::make_unique<PowderParameters>();
    p->powderAverage = PowderAverage::converged;
    int asked = 0;
    const Progress progress{{}, {}, [&] { return ++asked > 0; }};
    EXPECT_EQ(simulateRhombicPowder(*p, p->simulatedTrace, progress), Completion::cancelled);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(p->simulatedTrace.amplitude, 0.0f);
    EXPECT_TRUE(std::all_of(p->simulatedTrace.values.begin(), p->simulatedTrace.values.end(),
                            [](float v) { return v == 0.0f; }));
}

// g-values of 0 or near the single-precision limit, and widths far below a point or far above
// the sweep: the trace stays finite (flat where nothing sensible is left).
TEST(ConvergedRhombicPowder, ExtremeInputStaysFinite) {
    for (const float g : {0.0f, 1e-3f, 3e38f}) {
        for (const float width : {0.0f, 1e-3f, 3e38f}) {
            auto p = std::make_unique<PowderParameters>();
            p->powderAverage = PowderAverage::converged;
            p->gZ = g;
            p->widthX = width;
            simulateRhombicPowder(*p, p->simulatedTrace);
            EXPECT_TRUE(std::all_of(p->simulatedTrace.values.begin(),
                                    p->simulatedTrace.values.end(),
                                    [](float v) { return std::isfinite(v); }))
                << g << " " << width;
            EXPECT_TRUE(std::isfinite(p->simulatedTrace.amplitude));
        }
    }
}

}  // namespace
}  // namespace epr::rhombic
