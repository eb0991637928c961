#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hyperfine/hyperfine_kernel.hpp"
#include "tests/hyperfine/hyperfine_reference.hpp"

namespace epr::hyperfine {
namespace {

// An axial copper centre: I = 3/2, A-parallel 180 gauss, with or without four nitrogens.
std::unique_ptr<BrannockParameters> axialCopper(bool nitrogens) {
    auto p = std::make_unique<BrannockParameters>();
    auto& c = p->components[0];
    c.gZ = 2.25f;
    c.gY = c.gX = 2.05f;
    c.metalSpin = 1.5f;
    c.metalAZ = 180.0f;
    c.metalAY = c.metalAX = 20.0f;
    if (nitrogens) {
        c.ligandSpin = 1.0f;
        c.ligandCount = 4;
        c.ligandAZ = c.ligandAY = c.ligandAX = 14.0f;
    }
    return p;
}

TEST(ConvergedHyperfine, WithinATenthOfAPercentOfTheReference) {
    struct Case {
        std::string name;
        std::unique_ptr<BrannockParameters> p;
        int referencePhiSteps;  // the axial cases do not depend on phi
    };
    std::vector<Case> cases;
    cases.push_back({"axial copper", axialCopper(false), 2});
    cases.push_back({"axial copper with four nitrogens", axialCopper(true), 2});
    // Rhombic, with A-strain and one extra nucleus: phi matters and the widths differ per line.
    cases.push_back({"rhombic copper with A-strain", axialCopper(false), 40});
    auto& rhombic = cases.back().p->components[0];
    rhombic.gY = 2.1f;
    rhombic.metalAY = 40.0f;
    rhombic.asymBZ = 0.05f;
    rhombic.extraSpin = 0.5f;
    rhombic.extraAZ = rhombic.extraAY = rhombic.extraAX = 10.0f;
    for (Case& c : cases) {
        BrannockParameters& p = *c.p;
        const SpectrumTrace reference = referenceComponentSpectrum(p, 6000, c.referencePhiSteps);
        p.powderAverage = PowderAverage::converged;
        int lastRow = 0;
        updateSpectrum(p, p.simulatedTrace, Progress{{}, [&](int, int row) { lastRow = row; }, {}});
        EXPECT_LT(
            testing::deviationOfPeakToPeak(p.simulatedTrace.first(1024), reference.first(1024)),
            1e-3)
            << c.name;
        EXPECT_EQ(lastRow, p.thetaSteps) << c.name << ": the progress ends where the grid's does";
    }
}

TEST(ConvergedHyperfine, OriginalIsTheDefaultAndStaysBitForBitAfterAConvergedRun) {
    auto p = axialCopper(true);
    EXPECT_EQ(p->powderAverage, PowderAverage::original);
    updateSpectrum(*p, p->simulatedTrace);
    const SpectrumTrace original = p->simulatedTrace;
    p->powderAverage = PowderAverage::converged;
    updateSpectrum(*p, p->simulatedTrace);
    p->powderAverage = PowderAverage::original;
    updateSpectrum(*p, p->simulatedTrace);
    EXPECT_EQ(p->simulatedTrace.values, original.values);
    EXPECT_EQ(p->simulatedTrace.amplitude, original.amplitude);
}

}  // namespace
}  // namespace epr::hyperfine
