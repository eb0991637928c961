#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

#include "hyperfine/hyperfine_kernel.hpp"
#include "hyperfine/isotope_passes.hpp"
#include "powder/powder_engine.hpp"

namespace epr::hyperfine {
namespace {

std::unique_ptr<BrannockParameters> defaults() {
    return std::make_unique<BrannockParameters>();
}

std::vector<float> componentSpectrum(const BrannockParameters& p, int component = 1) {
    SpectrumTrace trace;
    simulateComponent(p, component, trace);
    const auto t = trace.first(p.sweep.pointCount);
    return {t.begin(), t.end()};
}

float peakToPeak(const std::vector<float>& v) {
    const auto [low, high] = std::minmax_element(v.begin(), v.end());
    return *high - *low;
}

// a = weightB * b + weightC * c, within a small part of the peak-to-peak.
void expectSum(const std::vector<float>& a, float weightB, const std::vector<float>& b,
               float weightC, const std::vector<float>& c) {
    ASSERT_EQ(a.size(), b.size());
    // The traces are float sums over thousands of lines.
    const float tolerance = 2e-4f * peakToPeak(a);
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_NEAR(a[i], weightB * b[i] + weightC * c[i], tolerance) << "point " << i + 1;
    }
}

void expectFlat(const BrannockParameters& p) {
    const auto t = p.simulatedTrace.first(p.sweep.pointCount);
    EXPECT_TRUE(std::all_of(t.begin(), t.end(), [](float v) { return v == 0.0f; }));
    EXPECT_EQ(p.simulatedTrace.amplitude, 0.0f);
}

TEST(BrannockKernel, DefaultsGiveOneDerivativeLineAtTheFreeElectronField) {
    auto p = defaults();
    updateSpectrum(*p, p->simulatedTrace);
    const float centre = 0.714484f * 9500.0f / 2.0f;
    SpectrumTrace expected;
    addGaussianLine(powder::gaussianLineTable(), expected.values, centre, std::sqrt(226.0f), 4.0f,
                    p->sweep, 0);
    differentiateTrace(expected.values);
    normaliseTrace(expected.values);
    for (int i = 1; i <= 1024; ++i) {
        ASSERT_NEAR(p->simulatedTrace.point(i), expected.point(i), 5e-4f) << i;
    }
    EXPECT_GT(p->simulatedTrace.amplitude, 0.0f);
    // The zero crossing lies at the fractional point (3393.799 - 2400) / step = 508.3.
    EXPECT_GT(p->simulatedTrace.point(508), 0.0f);
    EXPECT_LT(p->simulatedTrace.point(509), 0.0f);
}

TEST(BrannockKernel, NegativeMetalAZEqualsOneThousandth) {
    auto p = defaults();
    auto& c = p->components[0];
    c.metalSpin = 1.5f;
    c.metalAX = c.metalAY = 20.0f;
    c.metalAZ = -150.0f;
    const auto negative = componentSpectrum(*p);
    c.metalAZ = 0.001f;
    EXPECT_EQ(negative, componentSpectrum(*p));
}

TEST(BrannockKernel, NaturalAbundanceAddsTheTwoIsotopePasses) {
    auto p = defaults();
    auto& c = p->components[0];
    c.gZ = 2.2f;
    c.gX = c.gY = 2.05f;
    c.metalAZ = 180.0f;
    c.metalAX = c.metalAY = 20.0f;
    p->thetaSteps = 30;
    p->phiSteps = 10;

    // Copper: 65Cu with the user's A-values, 63Cu with A x 0.93349.
    c.metalSpin = 1.5f;
    const auto cu65 = componentSpectrum(*p);
    c.metalAZ *= kCopper63Ratio;
    c.metalAX *= kCopper63Ratio;
    c.metalAY *= kCopper63Ratio;
    const auto cu63 = componentSpectrum(*p);
    c.metalAZ = 180.0f;
    c.metalAX = c.metalAY = 20.0f;
    c.naturalAbundance = -1;
    expectSum(componentSpectrum(*p), 0.3083f, cu65, 1.0f - 0.3083f, cu63);

    // Tungsten: 183W and the unsplit line of the spin-free isotopes.
    c.metalSpin = 0.5f;
    c.naturalAbundance = 0;
    const auto w183 = componentSpectrum(*p);
    c.metalSpin = 0.0f;
    const auto spinFree = componentSpectrum(*p);
    c.metalSpin = 0.5f;
    c.naturalAbundance = -1;
    expectSum(componentSpectrum(*p), 0.1431f, w183, 1.0f - 0.1431f, spinFree);

    // Spin 1 is none of the three elements: the option changes nothing.
    c.metalSpin = 1.0f;
    const auto withOption = componentSpectrum(*p);
    c.naturalAbundance = 0;
    EXPECT_EQ(withOption, componentSpectrum(*p));
}

TEST(BrannockKernel, EquivalentLigandsWithoutSplittingAddUpToTheUnsplitLine) {
    auto p = defaults();
    p->thetaSteps = 20;
    p->phiSteps = 8;
    auto& c = p->components[0];
    c.metalSpin = 1.5f;
    c.metalAZ = 150.0f;
    const auto bare = componentSpectrum(*p);
    c.ligandCount = 4;
    c.ligandSpin = 1.0f;
    const auto unsplit = componentSpectrum(*p);
    expectSum(unsplit, 1.0f, bare, 0.0f, bare);
    // A spin-7/2 ligand pattern runs as well, keeps the total weight, and stays finite.
    c.ligandSpin = 3.5f;
    c.ligandCount = 6;
    c.ligandAX = c.ligandAY = c.ligandAZ = 2.0f;
    const auto split = componentSpectrum(*p);
    EXPECT_TRUE(std::all_of(split.begin(), split.end(), [](float v) { return std::isfinite(v); }));
    EXPECT_GT(peakToPeak(split), 0.0f);
    EXPECT_LT(peakToPeak(split), peakToPeak(bare));
}

TEST(BrannockKernel, ProgressIsReportedPerRowAndComponentTwoOnlyWhenItCounts) {
    auto p = defaults();
    p->thetaSteps = 12;
    p->phiSteps = 3;
    std::vector<int> rows1;
    std::vector<int> rows2;
    Progress progress;
    progress.reach = [&](int component, int row) {
        (component == 0 ? rows1 : rows2).push_back(row);
    };
    updateSpectrum(*p, p->simulatedTrace, progress);
    std::vector<int> expected(12);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(rows1, expected);
    EXPECT_TRUE(rows2.empty());

    // Two isotope passes report the rows twice.
    rows1.clear();
    p->components[1].relativeIntensity = 0.5f;
    p->components[1].metalSpin = 1.5f;
    p->components[1].naturalAbundance = -1;
    updateSpectrum(*p, p->simulatedTrace, progress);
    EXPECT_EQ(rows1, expected);
    expected.insert(expected.end(), expected.begin(), expected.end());
    EXPECT_EQ(rows2, expected);
}

TEST(BrannockKernel, CancelledComputationStopsAtTheNextRowWithAFlatTrace) {
    auto p = defaults();
    p->thetaSteps = 12;
    updateSpectrum(*p, p->simulatedTrace);
    ASSERT_GT(p->simulatedTrace.amplitude, 0.0f);
    int rows = 0;
    Progress progress;
    progress.reach = [&](int, int) { ++rows; };
    progress.cancelled = [&] { return rows >= 3; };
    EXPECT_EQ(updateSpectrum(*p, p->simulatedTrace, progress), Completion::cancelled);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(p->simulatedTrace.amplitude, 0.0f);
    for (const float v : p->simulatedTrace.values) {
        ASSERT_EQ(v, 0.0f);
    }
}

TEST(BrannockKernel, SecondComponentEntersWithItsRelativeIntensity) {
    auto p = defaults();
    p->thetaSteps = 15;
    p->phiSteps = 5;
    p->components[1].gX = p->components[1].gY = p->components[1].gZ = 2.1f;
    p->components[0].relativeIntensity = 7.0f;  // never used
    const auto first = componentSpectrum(*p, 1);
    const auto second = componentSpectrum(*p, 2);
    p->components[1].relativeIntensity = 0.5f;
    updateSpectrum(*p, p->simulatedTrace);
    std::vector<float> sum(first.size());
    for (std::size_t i = 0; i < sum.size(); ++i) {
        sum[i] = first[i] + 0.5f * second[i];
    }
    const float amplitude = peakToPeak(sum);
    EXPECT_NEAR(p->simulatedTrace.amplitude, amplitude, 1e-5f * amplitude);
    for (std::size_t i = 0; i < sum.size(); ++i) {
        ASSERT_NEAR(p->simulatedTrace.values[i], sum[i] / amplitude, 1e-5f) << i;
    }
}

TEST(BrannockKernel, OneRowSeesOnlyTheZDirection) {
    auto p = defaults();
    p->thetaSteps = 1;
    p->phiSteps = 7;
    auto& c = p->components[0];
    c.gZ = 2.3f;
    c.widthZ = 4.0f;
    const auto spectrum = componentSpectrum(*p);
    SpectrumTrace expected;
    addGaussianLine(powder::gaussianLineTable(), expected.values, 0.714484f * 9500.0f / 2.3f,
                    std::sqrt(17.0f), 7.0f * (4.0f + 4.0f) / 2.3f, p->sweep, 0);
    differentiateTrace(expected.values);
    for (std::size_t i = 0; i < spectrum.size(); ++i) {
        ASSERT_NEAR(spectrum[i], expected.values[i], 1e-4f * peakToPeak(spectrum)) << i;
    }
}

TEST(BrannockKernel, UnusableInputGivesAFlatTraceWithoutNaN) {
    const auto cases = std::vector<std::function<void(BrannockParameters&)>>{
        [](auto& p) { p.thetaSteps = 0; },
        [](auto& p) { p.thetaSteps = -5; },
        [](auto& p) { p.phiSteps = 0; },
        [](auto& p) { p.components[0].gX = p.components[0].gY = p.components[0].gZ = 0.0f; },
        [](auto& p) {
            p.components[0].widthX = p.components[0].widthY = 0.0f, p.components[0].widthZ = 0.0f,
            p.components[0].metalSpin = 1.0f;
        },
        [](auto& p) { p.components[0].metalSpin = 12.0f; },
        [](auto& p) { p.components[0].ligandCount = 9; },
        [](auto& p) { p.components[0].extraSpin = -1.0f; },
        [](auto& p) { p.sweep.fieldMax = p.sweep.fieldMin; },
        [](auto& p) { p.sweep.frequency = 0.0f; },
        [](auto& p) { p.sweep.frequency = 1.0e6f; },  // every line far above the sweep
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        auto p = defaults();
        p->thetaSteps = 10;
        p->phiSteps = 4;
        cases[k](*p);
        updateSpectrum(*p, p->simulatedTrace);
        SCOPED_TRACE(k);
        expectFlat(*p);
    }
}

TEST(BrannockKernel, HugeValuesNeverLeaveNaNOrInfinityInTheTrace) {
    auto p = defaults();
    p->thetaSteps = 10;
    p->phiSteps = 4;
    p->components[0].gZ = 3.0e37f;
    p->components[0].metalSpin = 2.5f;
    p->components[0].metalAX = 3.0e38f;
    p->components[1].relativeIntensity = 3.0e38f;
    p->components[1].widthZ = 1.0e-30f;
    updateSpectrum(*p, p->simulatedTrace);
    const auto t = p->simulatedTrace.first(1024);
    EXPECT_TRUE(std::all_of(t.begin(), t.end(), [](float v) { return std::isfinite(v); }));
}

}  // namespace
}  // namespace epr::hyperfine
