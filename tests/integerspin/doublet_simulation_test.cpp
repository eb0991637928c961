#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "integerspin/doublet_simulation.hpp"

namespace epr::integerspin {
namespace {

std::unique_ptr<DoubletParameters> defaults() {
    return std::make_unique<DoubletParameters>();
}

float peakToPeak(std::span<const float> values) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return *high - *low;
}

bool allFinite(std::span<const float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

bool allZero(std::span<const float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return v == 0.0f; });
}

// Both traces over pointCount points: finite, the parallel-mode one of unit peak-to-peak.
void expectNormalised(const DoubletParameters& p) {
    const auto parallel = p.parallelTrace.first(p.sweep.pointCount);
    const auto normal = p.normalTrace.first(p.sweep.pointCount);
    ASSERT_TRUE(allFinite(parallel));
    ASSERT_TRUE(allFinite(normal));
    EXPECT_NEAR(peakToPeak(parallel), 1.0f, 1e-5f);
    EXPECT_GT(p.parallelTrace.amplitude, 0.0f);
}

void expectFlat(const DoubletParameters& p) {
    EXPECT_TRUE(allZero(p.parallelTrace.first(p.sweep.pointCount)));
    EXPECT_TRUE(allZero(p.normalTrace.first(p.sweep.pointCount)));
    EXPECT_EQ(p.parallelTrace.amplitude, 0.0f);
    EXPECT_EQ(p.normalTrace.amplitude, 0.0f);
}

TEST(DoubletDualMode, DefaultsGiveTheQuantumAndTheZeroSplittingField) {
    const float quantum = microwaveQuantum(9500.0f);
    EXPECT_NEAR(quantum, 0.3169295f, 1e-7f);
    EXPECT_NEAR(zeroSplittingField(quantum, 8.3f), 817.86f, 0.01f);
}

TEST(DoubletDualMode, TheRowAlongZEndsAtTheZeroSplittingField) {
    auto p = defaults();
    p->cosThetaSteps = 1;
    simulateDoubletDualMode(*p, p->parallelTrace, p->normalTrace);
    expectNormalised(*p);
    // Point 210 lies at 817.2 gauss, just below 817.86; the derivative reaches one point further.
    EXPECT_NE(p->parallelTrace.point(211), 0.0f);
    EXPECT_TRUE(allZero(std::span<const float>(p->parallelTrace.values).subspan(211)));
}

TEST(DoubletDualMode, ASingleRowAlongZHasNoNormalModeSignal) {
    auto reference = defaults();
    reference->cosThetaSteps = 1;
    simulateDoubletDualMode(*reference, reference->parallelTrace, reference->normalTrace);
    // Two steps give one row at u = 1, as do counts below 2.
    for (const int steps : {2, 0, -4}) {
        auto p = defaults();
        p->cosThetaSteps = steps;
        p->normalTrace.values.fill(7.0f);
        simulateDoubletDualMode(*p, p->parallelTrace, p->normalTrace);
        expectNormalised(*p);
        EXPECT_TRUE(allZero(p->normalTrace.first(1024))) << steps;
        EXPECT_EQ(p->normalTrace.amplitude, 0.0f) << steps;
        EXPECT_EQ(p->parallelTrace.values, reference->parallelTrace.values) << steps;
    }
}

// The same powder sum written in terms of the splitting that brings the doublet into resonance:
// with F(B) = (Bc^2 - B^2) / Bc, the distribution compares sqrt F(B) with sqrt F(Bc - centre) over
// the width F(Bc - width), and the intensity factor is 1 / (mu^2 Bc F(Bc - width)). Double
// precision throughout, u exactly 1 - (k - 1) du.
struct ReferenceSpectra {
    std::vector<float> parallel;
    std::vector<float> normal;
    float parallelAmplitude = 0.0f;
    float normalAmplitude = 0.0f;
};

ReferenceSpectra referenceSpectra(const DoubletParameters& p) {
    const int n = p.sweep.pointCount;
    const double mu = kBohrMagneton;
    const double quantum = static_cast<double>(kWavenumbersPerMegahertz) * p.sweep.frequency;
    const double b0 = quantum / (mu * p.gParallel);
    const double step = (static_cast<double>(p.sweep.fieldMax) - p.sweep.fieldMin) / (n - 1);
    const int rows = p.cosThetaSteps >= 2 ? p.cosThetaSteps - 1 : 1;
    const double du = p.cosThetaSteps >= 2 ? 1.0 / (p.cosThetaSteps - 1) : 0.0;
    std::vector<double> parallel(static_cast<std::size_t>(n));
    std::vector<double> normal(static_cast<std::size_t>(n));
    for (int row = 0; row < rows; ++row) {
        const double u = 1.0 - row * du;
        const double bc = b0 / u;
        if (bc > 2.0 * p.sweep.fieldMax) {
            continue;
        }
        const auto f = [bc](double b) { return std::max((bc * bc - b * b) / bc, 0.0); };
        const double width = f(bc - p.splittingWidth / u);
        const double centre = std::sqrt(f(bc - p.splittingCentre / u));
        const double factor = 1.0 / (mu * mu * bc * width);
        const double tan2 = (1.0 - u * u) / (u * u);
        for (int j = 0; j < n; ++j) {
            const double b = p.sweep.fieldMin + j * step;
            if (b > bc) {
                break;
            }
            const double x = std::sqrt(f(b)) - centre;
            const double h = std::exp(-x * x / width) * f(b) * factor;
            parallel[static_cast<std::size_t>(j)] += h;
            normal[static_cast<std::size_t>(j)] += tan2 * h / 2.0;
        }
    }
    ReferenceSpectra result;
    for (auto* trace : {&parallel, &normal}) {
        auto& t = *trace;
        t[t.size() - 1] = 2.0 * t[t.size() - 2] - t[t.size() - 3];
        std::vector<float> single(t.begin(), t.end());
        differentiateTrace(single, DerivativeForm::second);
        (trace == &parallel ? result.parallel : result.normal) = single;
    }
    result.parallelAmplitude = peakToPeak(result.parallel);
    result.normalAmplitude = peakToPeak(result.normal);
    for (float& v : result.parallel) {
        v /= result.parallelAmplitude;
    }
    for (float& v : result.normal) {
        v /= result.parallelAmplitude;
    }
    return result;
}

TEST(DoubletDualMode, AgreesWithTheSplittingDistributionSum) {
    struct Case {
        SweepSettings sweep;
        float gParallel;
        float width;
        float centre;
        int steps;
    };
    const Case cases[] = {
        {{0.0f, 4000.0f, 9500.0f, 1024}, 8.3f, 400.0f, 450.0f, 1000},
        {{0.0f, 4000.0f, 9500.0f, 500}, 8.3f, 400.0f, 450.0f, 50},
        {{200.0f, 1500.0f, 9500.0f, 1024}, 8.3f, 100.0f, 250.0f, 300},
        {{0.0f, 12000.0f, 34000.0f, 1024}, 8.9f, 800.0f, 200.0f, 700},
        {{0.0f, 3000.0f, 9500.0f, 1024}, 4.0f, 1200.0f, 0.0f, 200},
        // A narrow distribution peaking at the third point: the start of the derivative shows
        // how its first point is formed.
        {{418.0f, 51568.0f, 9500.0f, 1024}, 8.3f, 5.0f, 300.0f, 1},
        // A narrower one peaking on the last point, which continues the straight line
        // through the two points below it before the derivative is taken.
        {{0.0f, 518.0f, 9500.0f, 200}, 8.3f, 0.05f, 300.0f, 1},
    };
    for (const auto& c : cases) {
        auto p = defaults();
        p->sweep = c.sweep;
        p->gParallel = c.gParallel;
        p->splittingWidth = c.width;
        p->splittingCentre = c.centre;
        p->cosThetaSteps = c.steps;
        simulateDoubletDualMode(*p, p->parallelTrace, p->normalTrace);
        expectNormalised(*p);
        const ReferenceSpectra expected = referenceSpectra(*p);
        const float normalScale = std::max(1.0f, peakToPeak(expected.normal));
        for (int i = 1; i <= c.sweep.pointCount; ++i) {
            const auto k = static_cast<std::size_t>(i - 1);
            ASSERT_NEAR(p->parallelTrace.point(i), expected.parallel[k], 1e-3f)
                << "steps " << c.steps << " point " << i;
            ASSERT_NEAR(p->normalTrace.point(i), expected.normal[k], 1e-3f * normalScale)
                << "steps " << c.steps << " point " << i;
        }
        EXPECT_NEAR(p->parallelTrace.amplitude / expected.parallelAmplitude, 1.0f, 1e-3f);
        if (expected.normalAmplitude > 0.0f) {
            EXPECT_NEAR(p->normalTrace.amplitude / expected.normalAmplitude, 1.0f, 1e-3f);
        } else {
            EXPECT_EQ(p->normalTrace.amplitude, 0.0f);
        }
    }
}

TEST(DoubletDualMode, TheNormalModeKeepsItsSizeRelativeToTheParallelMode) {
    auto p = defaults();
    simulateDoubletDualMode(*p, p->parallelTrace, p->normalTrace);
    expectNormalised(*p);
    ASSERT_GT(p->normalTrace.amplitude, 0.0f);
    EXPECT_NEAR(peakToPeak(p->normalTrace.first(1024)),
                p->normalTrace.amplitude / p->parallelTrace.amplitude, 1e-5f);
}

// Values beyond pointCount and the measured traces must survive every computation.
constexpr float kSentinel = 12345.0f;

void fillWithSentinels(DoubletParameters& p) {
    for (auto* trace :
         {&p.parallelTrace, &p.normalTrace, &p.parallelExperimental, &p.normalExperimental}) {
        trace->values.fill(kSentinel);
    }
}

void expectSentinelsBeyond(const DoubletParameters& p, int count) {
    for (const auto* trace : {&p.parallelTrace, &p.normalTrace}) {
        const auto beyond =
            std::span<const float>(trace->values).subspan(static_cast<std::size_t>(count));
        EXPECT_TRUE(
            std::all_of(beyond.begin(), beyond.end(), [](float v) { return v == kSentinel; }));
    }
    for (const auto* trace : {&p.parallelExperimental, &p.normalExperimental}) {
        EXPECT_TRUE(std::all_of(trace->values.begin(), trace->values.end(),
                                [](float v) { return v == kSentinel; }));
    }
}

TEST(DoubletDualMode, WritesNothingBeyondThePointCount) {
    auto p = defaults();
    p->sweep.pointCount = 600;
    fillWithSentinels(*p);
    simulateDoubletDualMode(*p, p->parallelTrace, p->normalTrace);
    expectNormalised(*p);
    expectSentinelsBeyond(*p, 600);
}

TEST(DoubletDualMode, SweepsWithoutAResonanceAreFlat) {
    struct Case {
        float fieldMin;
        float fieldMax;
        int steps;
        int pointCount;
    };
    const Case cases[] = {
        {5000.0f, 4000.0f, 1000, 1024},  // reversed: the field step is negative
        {5000.0f, 4000.0f, 1000, 700},       {4000.0f, 4000.0f, 1000, 1024},  // no sweep at all
        {900000.0f, 1000000.0f, 1000, 1024},  // above B0 / u for every u down to 1/999
        {9000.0f, 12000.0f, 11, 1024},        // above B0 / 0.1
    };
    for (const auto& c : cases) {
        auto p = defaults();
        p->sweep.fieldMin = c.fieldMin;
        p->sweep.fieldMax = c.fieldMax;
        p->sweep.pointCount = c.pointCount;
        p->cosThetaSteps = c.steps;
        fillWithSentinels(*p);
        simulateDoubletDualMode(*p, p->parallelTrace, p->normalTrace);
        SCOPED_TRACE(testing::Message() << c.fieldMin << " ... " << c.fieldMax);
        expectFlat(*p);
        expectSentinelsBeyond(*p, c.pointCount);
    }
}

TEST(DoubletDualMode, ParametersWithoutAFiniteSpectrumGiveFlatTraces) {
    struct Case {
        const char* what;
        void (*change)(DoubletParameters&);
    };
    const Case cases[] = {
        {"zero width", [](DoubletParameters& p) { p.splittingWidth = 0.0f; }},
        {"negative width", [](DoubletParameters& p) { p.splittingWidth = -100.0f; }},
        {"width beyond twice B0", [](DoubletParameters& p) { p.splittingWidth = 2000.0f; }},
        {"centre beyond twice B0", [](DoubletParameters& p) { p.splittingCentre = 2000.0f; }},
        {"g zero", [](DoubletParameters& p) { p.gParallel = 0.0f; }},
        {"g negative", [](DoubletParameters& p) { p.gParallel = -8.3f; }},
        {"g negative, sweep through negative fields",
         [](DoubletParameters& p) {
             p.gParallel = -8.3f;
             p.sweep.fieldMin = -4000.0f;
         }},
        {"frequency zero", [](DoubletParameters& p) { p.sweep.frequency = 0.0f; }},
        {"frequency negative", [](DoubletParameters& p) { p.sweep.frequency = -9500.0f; }},
        {"three points", [](DoubletParameters& p) { p.sweep.pointCount = 3; }},
        {"infinite field", [](DoubletParameters& p) { p.sweep.fieldMax = INFINITY; }},
    };
    for (const auto& c : cases) {
        auto p = defaults();
        c.change(*p);
        p->parallelTrace.values.fill(3.0f);
        p->normalTrace.values.fill(3.0f);
        p->parallelTrace.amplitude = p->normalTrace.amplitude = 5.0f;
        simulateDoubletDualMode(*p, p->parallelTrace, p->normalTrace);
        SCOPED_TRACE(c.what);
        expectFlat(*p);
    }
}

TEST(DoubletDualMode, ALastPointRoundedAboveTheResonanceAddsNothing) {
    // In these sweeps one row of the default grid ends on a point whose single-precision field
    // lies a hair above that row's resonance field.
    const std::pair<float, float> sweeps[] = {
        {718.233093f, 3191.66943f}, {975.65387f, 4017.56494f}, {355.968109f, 1335.36804f}};
    for (const auto& [fieldMin, fieldMax] : sweeps) {
        auto p = defaults();
        p->sweep.fieldMin = fieldMin;
        p->sweep.fieldMax = fieldMax;
        simulateDoubletDualMode(*p, p->parallelTrace, p->normalTrace);
        SCOPED_TRACE(testing::Message() << fieldMin << " ... " << fieldMax);
        expectNormalised(*p);
        EXPECT_GT(p->normalTrace.amplitude, 0.0f);
    }
}

}  // namespace
}  // namespace epr::integerspin

namespace epr::integerspin {
namespace {

TEST(DoubletDualMode, TheGridsRowsAreReportedAndTheSpectraStayTheSame) {
    // The batch's bar on a terminal follows the rows; reporting changes nothing computed.
    auto reference = defaults();
    reference->cosThetaSteps = 5001;
    simulateDoubletDualMode(*reference, reference->parallelTrace, reference->normalTrace);
    auto p = defaults();
    p->cosThetaSteps = 5001;
    std::vector<std::pair<int, int>> ranges;
    std::vector<int> positions;
    Progress progress;
    progress.setRange = [&](int first, int last) { ranges.emplace_back(first, last); };
    progress.reach = [&](int stage, int position) {
        EXPECT_EQ(stage, 0);
        positions.push_back(position);
    };
    simulateDoubletDualMode(*p, p->parallelTrace, p->normalTrace, progress);
    EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{0, 5000}}));
    ASSERT_FALSE(positions.empty());
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(positions.front(), 0);
    EXPECT_GE(positions.back(), 4000);
    EXPECT_LT(positions.back(), 5000);
    EXPECT_EQ(p->parallelTrace.values, reference->parallelTrace.values);
    EXPECT_EQ(p->normalTrace.values, reference->normalTrace.values);
}

}  // namespace
}  // namespace epr::integerspin
