/*
 * Checks the resonance fields, widths and line counts of the metal hyperfine lines for one
 * orientation, and the isotope passes that feed them. The path is the kernel's own: isotopePasses
 * splits a component into weighted spin and A-value sets, passTerms prepares one of them for a
 * frequency, and orientationLines evaluates it for a direction. Expected fields are stated in
 * gauss, with the line of highest mI, which lies at the highest field here, first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "hyperfine/isotope_passes.hpp"
#include "hyperfine/metal_lines.hpp"

namespace epr::hyperfine {
namespace {

constexpr float kFrequency = 9500.0f;

// Uses the first isotope pass, which carries the component's own spin. The orientation holds the
// squared direction cosines for x, y and z, so its three numbers add up to 1.
OrientationLines linesOf(const ComponentParameters& c, const Orientation& o) {
    const IsotopePasses passes = isotopePasses(c);
    return orientationLines(passTerms(c, passes.passes[0], kFrequency), o);
}

std::vector<float> centres(const OrientationLines& lines) {
    std::vector<float> result;
    for (const auto& l : lines.metalLines()) {
        result.push_back(l.centre);
    }
    return result;
}

// Compares by position, so the order of the lines is checked too; the size check comes first
// because a dropped line would otherwise shift the rest.
void expectCentres(const OrientationLines& lines, const std::vector<float>& expected,
                   float tolerance) {
    const auto actual = centres(lines);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "line " << i;
    }
}

TEST(MetalLines, UnsplitLineHasTheAddedGaussSquaredInItsWidth) {
    const auto lines = linesOf(ComponentParameters{}, {0.2, 0.3, 0.5});
    ASSERT_EQ(lines.count, 1);
    // 0.714484 x 9500 / 2 = 3393.799, and the half width is sqrt(15^2 + 1) = 15.0333.
    EXPECT_NEAR(lines.lines[0].centre, 3393.799f, 1e-3f);
    EXPECT_NEAR(lines.lines[0].halfWidth, 15.0333f, 1e-4f);
    EXPECT_NEAR(lines.splitting.transitionWeight, 4.0f, 1e-6f);
    EXPECT_EQ(lines.splitting.metalLineCount, 1);

    ComponentParameters narrow;
    // With no width of its own, the line keeps the added gauss squared alone: sqrt(0 + 1) = 1.
    narrow.widthX = narrow.widthY = narrow.widthZ = 0.0f;
    EXPECT_FLOAT_EQ(linesOf(narrow, {0.0, 0.0, 1.0}).lines[0].halfWidth, 1.0f);
}

TEST(MetalLines, SecondOrderCentresAreTheLargerRoot) {
    ComponentParameters iso;
    iso.metalSpin = 1.5f;
    iso.metalAX = iso.metalAY = iso.metalAZ = 100.0f;
    // Isotropic g and A: the same four centres in every orientation, not the first-order
    // 3543.799 ... 3243.799.
    for (const Orientation o : {Orientation{0, 0, 1}, Orientation{1, 0, 0}, {0.25, 0.35, 0.4}}) {
        // The top line moves from 3543.799 to 3541.681, a shift of 2.1 gauss; the next moves from
        // 3443.799 to 3438.710, by 5.1. The inner lines shift more, so the spacing is no longer
        // even.
        expectCentres(linesOf(iso, o), {3541.681f, 3438.710f, 3338.557f, 3241.485f}, 2e-3f);
    }

    ComponentParameters copper;
    copper.metalSpin = 1.5f;
    copper.gZ = 2.2f;
    copper.gX = copper.gY = 2.05f;
    copper.metalAZ = 180.0f;
    copper.metalAX = copper.metalAY = 20.0f;
    // Along z the small perpendicular splittings enter the second-order shift: 3085.272 + 270 =
    // 3355.272 falls by just 0.08 gauss. Along x the large A_z enters, and 3341.023 falls by 4.2.
    expectCentres(linesOf(copper, {0, 0, 1}), {3355.194f, 3175.080f, 2995.069f, 2815.179f}, 2e-3f);
    expectCentres(linesOf(copper, {1, 0, 0}), {3336.785f, 3311.057f, 3290.996f, 3276.707f}, 2e-3f);
}

TEST(MetalLines, AxialSplittingAloneKeepsItsSecondOrderShift) {
    // With isotropic g and only A_z, the tilt of the nuclear axis still shifts the lines:
    // X2 vanishes and X1 = A_z^2 sin^2(theta), so B = (a + sqrt(a^2 - 2 mI^2 A_z^2 sin^2)) / 2.
    ComponentParameters c;
    c.metalSpin = 1.0f;
    c.metalAZ = 120.0f;
    // Already the squared cosine, so sin^2(theta) is 1 - 0.7 = 0.3.
    const double lz = 0.7;
    const auto lines = linesOf(c, {0.1, 0.2, lz});
    const double b0 = 0.714484f * kFrequency / 2.0f;
    const double k = 120.0 * std::sqrt(lz);
    const double x1 = 120.0 * 120.0 * (1.0 - lz);
    std::vector<float> expected;
    for (const double mI : {1.0, 0.0, -1.0}) {
        const double a = b0 + mI * k;
        // For mI = 1, a = 3393.799 + 100.400 = 3494.199 and X1 = 4320, which lowers the line by
        // about 0.62 gauss. For mI = 0 the root equals a, and the line does not move.
        expected.push_back(static_cast<float>(0.5 * (a + std::sqrt(a * a - 2.0 * mI * mI * x1))));
    }
    expectCentres(lines, expected, 2e-3f);
    // Along z the positions are exactly first order.
    expectCentres(
        linesOf(c, {0, 0, 1}),
        {static_cast<float>(b0 + 120.0), static_cast<float>(b0), static_cast<float>(b0 - 120.0)},
        2e-3f);
}

TEST(MetalLines, AStrainWidensTheLinesFromTheLowestFieldOne) {
    ComponentParameters c;
    c.metalSpin = 1.5f;
    c.metalAZ = 150.0f;
    c.asymBZ = 0.1f;
    c.asymCZ = 0.01f;
    const auto lines = linesOf(c, {0, 0, 1});
    expectCentres(lines, {3618.799f, 3468.799f, 3318.799f, 3168.799f}, 2e-3f);
    // The values follow 15 (1 + 0.1 (mI + 3/2) + 0.01 (mI^2 - 9/4)). The lowest-field line, mI =
    // -3/2, keeps the plain 15; mI = 1/2 gives 15 x 1.18 = 17.7.
    const float widths[] = {19.5f, 17.7f, 16.2f, 15.0f};
    for (int l = 0; l < 4; ++l) {
        EXPECT_NEAR(lines.lines[static_cast<std::size_t>(l)].halfWidth, widths[l], 1e-4f) << l;
    }
}

TEST(MetalLines, NegativeDiscriminantDropsTheLineButKeepsTheLineCount) {
    ComponentParameters c;
    c.metalSpin = 1.5f;
    c.metalAX = c.metalAY = c.metalAZ = 100.0f;
    // Calls the kernel functions directly, since linesOf fixes the frequency at 9500 MHz.
    const IsotopePass pass = isotopePasses(c).passes[0];
    // At 100 MHz only the mI = 3/2 line has a real centre.
    const auto lines = orientationLines(passTerms(c, pass, 100.0f), {0, 0, 1});
    EXPECT_EQ(lines.count, 1);
    // Line weights are divided by this count, so it must stay 4; otherwise the surviving line
    // would take over the weight of the dropped ones.
    EXPECT_EQ(lines.splitting.metalLineCount, 4);
}

TEST(MetalLines, DegenerateGValuesGiveNoLines) {
    ComponentParameters c;
    c.gX = c.gY = c.gZ = 0.0f;
    c.metalSpin = 1.5f;
    EXPECT_EQ(linesOf(c, {0.2, 0.3, 0.5}).count, 0);
    c.gX = c.gY = 2.0f;  // g_z = 0 and no perpendicular splitting: first order, no NaN
    const auto lines = linesOf(c, {0.2, 0.3, 0.5});
    ASSERT_EQ(lines.count, 4);
    for (const auto& l : lines.metalLines()) {
        EXPECT_TRUE(std::isfinite(l.centre) && std::isfinite(l.halfWidth));
    }
}

TEST(IsotopePasses, NaturalAbundanceByTwiceTheSpin) {
    // The second-pass fields are compared only when two passes are expected; in the one-pass rows
    // they are fillers.
    struct Case {
        float spin;
        int naturalAbundance;
        int count;
        std::uint32_t firstWeightBits;
        float secondWeight;
        float secondAZ;
        float secondSpin;
    };
    const std::uint32_t one = std::bit_cast<std::uint32_t>(1.0f);
    const Case cases[] = {
        {1.5f, -1, 2, 0x3E9DD97F, 1.0f - 0.3083f, 100.0f * 0.93349f, 1.5f},  // copper
        {2.5f, -1, 2, 0x3E82680A, 1.0f - 0.2547f, 0.001f, 0.0f},             // molybdenum
        {0.5f, -1, 2, 0x3E1288CE, 1.0f - 0.1431f, 0.001f, 0.0f},             // tungsten
        {1.0f, -1, 2, one, 0.0f, 0.001f, 0.0f},  // no such element: the second adds nothing
        {4.5f, -1, 2, one, 0.0f, 0.001f, 0.0f},
        {0.0f, -1, 1, one, 0.0f, 0.0f, 0.0f},  // I = 0: one pass
        {1.5f, 0, 1, one, 0.0f, 0.0f, 0.0f},   // option off
    };
    for (const auto& c : cases) {
        ComponentParameters component;
        component.metalSpin = c.spin;
        component.naturalAbundance = c.naturalAbundance;
        component.metalAX = 20.0f;
        component.metalAZ = 100.0f;
        const IsotopePasses passes = isotopePasses(component);
        ASSERT_EQ(passes.count, c.count) << c.spin;
        // Compared as bits, so that even a last-digit change of the abundance constant is caught.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(passes.passes[0].weight), c.firstWeightBits);
        EXPECT_EQ(passes.passes[0].metalAZ, 100.0f);
        EXPECT_EQ(passes.passes[0].metalSpin, c.spin);
        if (c.count == 2) {
            EXPECT_EQ(passes.passes[1].weight, c.secondWeight) << c.spin;
            // Copper scales A_z to 93.349. A spin-free second pass has no splitting, yet its A_z
            // reads 0.001, the lower bound applied to each pass.
            EXPECT_EQ(passes.passes[1].metalAZ, c.secondAZ) << c.spin;
            EXPECT_EQ(passes.passes[1].metalSpin, c.secondSpin) << c.spin;
        }
    }
    EXPECT_EQ(std::bit_cast<std::uint32_t>(kCopper63Ratio), 0x3F6EF933u);
}

TEST(IsotopePasses, MetalAZIsRaisedToOneThousandthInEveryPass) {
    ComponentParameters c;
    c.metalSpin = 1.5f;
    c.naturalAbundance = -1;
    c.metalAX = -30.0f;
    for (const float az : {-150.0f, 0.0f, 0.0005f}) {
        c.metalAZ = az;
        const IsotopePasses passes = isotopePasses(c);
        EXPECT_EQ(passes.passes[0].metalAZ, 0.001f) << az;
        // Scaling 0.001 by the copper ratio would give about 0.00093, so the bound has to hold
        // after the scaling as well.
        EXPECT_EQ(passes.passes[1].metalAZ, 0.001f) << az;
        EXPECT_EQ(passes.passes[0].metalAX, -30.0f);  // x and y are not bounded
    }
}

}  // namespace
}  // namespace epr::hyperfine
