#include <gtest/gtest.h>

#include <memory>

#include "gstrain/strain_kernel.hpp"
#include "tests/gstrain/strain_reference.hpp"

namespace epr::gstrain {
namespace {

// Two species whose off-diagonal strain skews their powder patterns.
std::unique_ptr<MarlinthParameters> twoSkewedSpecies() {
    auto p = std::make_unique<MarlinthParameters>();
    p->species[0].wXY = 0.005f;
    auto& second = p->species[1];
    second.gX = 2.0f;
    second.gY = 2.1f;
    second.gZ = 2.2f;
    second.wXX = second.wYY = second.wZZ = 0.012f;
    second.wXZ = 0.006f;
    second.wYZ = -0.004f;
    second.ratio = 0.6f;
    second.enabled = kFlagOn;
    return p;
}

TEST(ConvergedStrain, TwoSkewedSpeciesWithinATenthOfAPercentOfTheReference) {
    auto p = twoSkewedSpecies();
    const SpectrumTrace reference = referenceStrainSpectrum(*p, 1000, 500);
    p->powderAverage = PowderAverage::converged;
    int lastPosition = 0;
    sumStrainComponents(*p, p->simulatedTrace,
                        Progress{{}, [&](int, int position) { lastPosition = position; }, {}});
    EXPECT_LT(testing::deviationOfPeakToPeak(p->simulatedTrace.first(1024), reference.first(1024)),
              1e-3);
    EXPECT_EQ(lastPosition, 2 * p->thetaSteps) << "the progress ends where the grid's does";
    // Scaled per direction as the grid is: the sum's size is the reference's.
    EXPECT_NEAR(p->simulatedTrace.amplitude, reference.amplitude, 2e-3f * reference.amplitude);
}

TEST(ConvergedStrain, OriginalIsTheDefaultAndStaysBitForBitAfterAConvergedRun) {
    auto p = twoSkewedSpecies();
    EXPECT_EQ(p->powderAverage, PowderAverage::original);
    sumStrainComponents(*p, p->simulatedTrace);
    const SpectrumTrace original = p->simulatedTrace;
    p->powderAverage = PowderAverage::converged;
    sumStrainComponents(*p, p->simulatedTrace);
    p->powderAverage = PowderAverage::original;
    sumStrainComponents(*p, p->simulatedTrace);
    EXPECT_EQ(p->simulatedTrace.values, original.values);
    EXPECT_EQ(p->simulatedTrace.amplitude, original.amplitude);
}

}  // namespace
}  // namespace epr::gstrain
