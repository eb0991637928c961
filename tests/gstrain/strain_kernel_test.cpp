#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

#include "gstrain/strain_kernel.hpp"
#include "powder/orientation_sets.hpp"

namespace epr::gstrain {
namespace {

std::unique_ptr<MarlinthParameters> defaults() {
    return std::make_unique<MarlinthParameters>();
}

std::vector<float> speciesSpectrum(MarlinthParameters& p, int species = 1) {
    simulateStrainComponent(p, species, 0, p.simulatedTrace);
    const auto trace = p.simulatedTrace.first(p.sweep.pointCount);
    return {trace.begin(), trace.end()};
}

float peakToPeak(const std::vector<float>& v) {
    const auto [low, high] = std::minmax_element(v.begin(), v.end());
    return *high - *low;
}

// Largest |a - b| over the points whose field lies in low ... high gauss.
float largestDifference(const std::vector<float>& a, const std::vector<float>& b,
                        const SweepSettings& sweep, float low, float high) {
    float largest = 0.0f;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const float field = sweep.fieldMin + static_cast<float>(i) * fieldStep(sweep);
        if (field >= low && field <= high) {
            largest = std::max(largest, std::fabs(a[i] - b[i]));
        }
    }
    return largest;
}

bool allFinite(std::span<const float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

StrainGrid defaultGrid() {
    return makeStrainGrid(MarlinthParameters{}.sweep);
}

std::unique_ptr<StrainLineTable> builtTable() {
    auto table = std::make_unique<StrainLineTable>();
    buildStrainLineTable(*table);
    return table;
}

TEST(StrainLineTable, HoldsHalfAGaussianOfTheGivenHeightAndHalfWidth) {
    const auto table = builtTable();
    const auto& t = table->values;
    EXPECT_EQ(t[0], 0.00009839538f);
    // 4054.482 steps per half width: the half height lies between elements 4054 and 4055.
    EXPECT_GT(t[4054], t[0] / 2.0f);
    EXPECT_LT(t[4055], t[0] / 2.0f);
    EXPECT_TRUE(std::is_sorted(t.rbegin(), t.rend()));
    EXPECT_GT(t.back(), 0.0f);
    // Both halves together hold sqrt(1 / (2 ln 2)) of unit area.
    const double area = 2.0 * std::accumulate(t.begin(), t.end(), 0.0) - t[0];
    EXPECT_NEAR(area, 0.8493218, 1e-5);
}

TEST(StrainGrid, GridGrowsAsTheSweepStartsLower) {
    const struct {
        float fieldMin;
        int points;
    } cases[] = {{2400.0f, 1024}, {1600.0f, 1024}, {1599.9f, 2048}, {800.0f, 2048},
                 {799.9f, 4096},  {400.0f, 4096},  {399.9f, 8192},  {200.0f, 8192},
                 {199.9f, 16384}, {100.0f, 16384}};
    for (const auto& c : cases) {
        EXPECT_EQ(gridPointsFor(c.fieldMin), c.points) << c.fieldMin;
    }
}

TEST(StrainGrid, DefaultSweepAndItsResidualWidth) {
    const StrainGrid grid = defaultGrid();
    EXPECT_EQ(grid.points, 1024);
    EXPECT_NEAR(grid.kg, 6787.598f, 1e-3f);
    EXPECT_NEAR(grid.gStart, 1.542636f, 1e-6f);
    EXPECT_NEAR(grid.gStep, 0.00125663f, 1e-8f);
    EXPECT_EQ(residualBroadening(0.0f, grid.gStep), grid.gStep);
    EXPECT_EQ(residualBroadening(-0.01f, grid.gStep), grid.gStep);
    EXPECT_EQ(residualBroadening(0.005f, grid.gStep), 0.005f);

    const struct {
        float fieldMin;
        float gStep;
    } wider[] = {{1600.0f, 0.00264f}, {100.0f, 0.00405f}};
    for (const auto& c : wider) {
        const StrainGrid g = makeStrainGrid({c.fieldMin, 4400.0f, 9500.0f, 1024});
        EXPECT_NEAR(g.gStep, c.gStep, 5e-6f) << c.fieldMin;
    }
}

// Sum of the cells and the number of cells a line touches.
struct LineFootprint {
    double area = 0.0;
    int touched = 0;
};

LineFootprint footprint(std::span<const float> cells) {
    LineFootprint f;
    for (float c : cells) {
        f.area += c;
        f.touched += c != 0.0f ? 1 : 0;
    }
    return f;
}

TEST(AddStrainLine, CellsPerSideGrowInFoursAndTheAreaStaysTheSame) {
    const auto table = builtTable();
    const StrainGrid grid = defaultGrid();
    const struct {
        float cellsHalfExtent;  // b
        int touched;            // 2 q: q = 4 below n = 5, then 4 + 4 (n div 4)
    } cases[] = {{3.2f, 8},  {5.0f, 8},   {5.6f, 16},   {8.4f, 16},
                 {8.6f, 24}, {40.0f, 80}, {300.0f, 600}};
    for (const auto& c : cases) {
        std::vector<float> cells(3 * 1024, 0.0f);
        const float width = c.cellsHalfExtent * grid.gStep / kStrainLineReach;
        const float centre = grid.gStart + 512.3f * grid.gStep;
        addStrainLine(cells, *table, 2.5f, width, centre, grid);
        const LineFootprint f = footprint(cells);
        EXPECT_EQ(f.touched, c.touched) << c.cellsHalfExtent;
        // The table is stepped at a whole number of steps per cell, which costs up to 1.5 %.
        EXPECT_NEAR(f.area / 2.5, 0.8493, 0.013) << c.cellsHalfExtent;
    }
}

TEST(AddStrainLine, DropsLinesThatAreTooWideOrRunBelowTheGrid) {
    const auto table = builtTable();
    const StrainGrid grid = defaultGrid();
    const float width = 10.0f * grid.gStep / kStrainLineReach;  // b = 10, n = 9
    const struct {
        float centreCell;  // (centre - gStart) / gStep
        float width;
        bool added;
    } cases[] = {
        {512.5f, width, true},
        {9.5f, width, true},      // low end just inside the grid
        {8.5f, width, false},     // low end below gStart, the high-field end of the sweep
        {-3.0f, width, false},    // centre below gStart
        {1031.5f, width, true},   // low end in cell a - 1
        {1032.5f, width, false},  // low end in the last cell: dropped
        {1020.5f, width, true},   // high end runs into the upper margin and is kept
        {512.5f, 1024.5f * grid.gStep / kStrainLineReach, false},  // wider than the grid
        {512.5f, NAN, false},
        {NAN, width, false},
    };
    for (const auto& c : cases) {
        std::vector<float> cells(3 * 1024, 0.0f);
        addStrainLine(cells, *table, 1.0f, c.width, grid.gStart + c.centreCell * grid.gStep, grid);
        EXPECT_EQ(footprint(cells).touched > 0, c.added) << c.centreCell << " " << c.width;
    }
}

TEST(AddStrainLine, LineWiderThanTheMarginIsClippedToTheArray) {
    const auto table = builtTable();
    const StrainGrid grid = defaultGrid();
    const float width = 900.0f * grid.gStep / kStrainLineReach;  // 900 cells, above a / 2
    const float centre = grid.gStart + 1800.5f * grid.gStep;
    std::vector<float> roomy(5 * 1024, 0.0f);
    addStrainLine(roomy, *table, 1.0f, width, centre, grid);
    std::vector<float> exact(3 * 1024, 0.0f);
    addStrainLine(exact, *table, 1.0f, width, centre, grid);
    ASSERT_GT(footprint(std::span(roomy).subspan(3 * 1024)).touched, 0);
    EXPECT_TRUE(std::equal(exact.begin(), exact.end(), roomy.begin()));
}

TEST(ToFieldSpace, InterpolatesTheGridAndMultipliesByG) {
    const StrainGrid grid = defaultGrid();
    const SweepSettings sweep = MarlinthParameters{}.sweep;
    // Cell p holds p: the g-space value at g is then 1 + (g - gStart) / gStep.
    std::vector<float> cells(3 * 1024);
    std::iota(cells.begin(), cells.end(), 1.0f);
    std::vector<float> trace(1024);
    toFieldSpace(cells, grid, sweep, trace);
    for (int i : {0, 1, 500, 1022, 1023}) {
        const float field = sweep.fieldMin + static_cast<float>(i) * fieldStep(sweep);
        const float g = grid.kg / field;
        EXPECT_NEAR(trace[static_cast<std::size_t>(i)], g * (1.0f + (g - grid.gStart) / grid.gStep),
                    2e-3f)
            << i;
    }
    // Point 1 lies at fieldMin, the top of the grid.
    EXPECT_NEAR(trace[0], (grid.kg / sweep.fieldMin) * 1024.0f, 0.05f);
    EXPECT_NEAR(trace[1023], grid.gStart, 1e-3f);
}

TEST(StrainComponent, OddAndEvenPhiStepsGiveTheSameSpectrum) {
    auto p = defaults();
    const auto even = speciesSpectrum(*p);
    p->phiSteps = 99;
    EXPECT_EQ(speciesSpectrum(*p), even);
    EXPECT_GT(peakToPeak(even), 0.0f);
    EXPECT_TRUE(allFinite(even));
}

TEST(StrainComponent, ScaledPerDirectionAndByRatio) {
    auto p = defaults();
    const auto base = speciesSpectrum(*p);
    p->species[0].ratio = 2.0f;
    const auto doubled = speciesSpectrum(*p);
    for (std::size_t i = 0; i < base.size(); ++i) {
        ASSERT_EQ(doubled[i], 2.0f * base[i]) << i;
    }
    // A finer orientation grid leaves the height about the same.
    p->species[0].ratio = 1.0f;
    p->thetaSteps = 200;
    p->phiSteps = 201;
    EXPECT_NEAR(peakToPeak(speciesSpectrum(*p)) / peakToPeak(base), 1.0f, 0.02f);
}

// The species spectrum as its description builds it, direction by direction: effective g,
// transition weight, strain numerator with each off-diagonal element on its own pair of
// direction cosines, half width with the residual broadening, then the move to cells 1 ... a.
std::vector<float> describedSpeciesSpectrum(const MarlinthParameters& p, const StrainLineTable& t) {
    const StrainComponent& c = p.species[0];
    const StrainGrid grid = makeStrainGrid(p.sweep);
    const int a = grid.points;
    const double r = residualBroadening(p.residualWidth, grid.gStep);
    const double gx = c.gX;
    const double gy = c.gY;
    const double gz = c.gZ;
    std::vector<float> cells(static_cast<std::size_t>(3 * a), 0.0f);
    const int directions = powder::sphereGridPhiCount(p.phiSteps);
    powder::SphereGrid{p.thetaSteps, directions}.walk(
        [&](const powder::DirectionCosines& o, double) {
            const double lx = o.lx;
            const double ly = o.ly;
            const double lz = o.lz;
            const double g2 = gx * gx * lx * lx + gy * gy * ly * ly + gz * gz * lz * lz;
            const double intensity = gx * gx + gy * gy + gz * gz -
                                     (std::pow(gx, 4) * lx * lx + std::pow(gy, 4) * ly * ly +
                                      std::pow(gz, 4) * lz * lz) /
                                         g2;
            const double strain =
                gx * c.wXX * lx * lx + gy * c.wYY * ly * ly + gz * c.wZZ * lz * lz +
                2.0 * (std::sqrt(gy * gz) * c.wYZ * ly * lz + std::sqrt(gx * gz) * c.wXZ * lx * lz +
                       std::sqrt(gx * gy) * c.wXY * lx * ly);
            addStrainLine(cells, t, static_cast<float>(intensity),
                          static_cast<float>(std::sqrt(strain * strain / g2 + r * r)),
                          static_cast<float>(std::sqrt(g2)), grid);
            return true;
        },
        [](int) { return true; });
    for (int cell = 0; cell < a; ++cell) {
        cells[static_cast<std::size_t>(cell)] =
            static_cast<float>(c.ratio * cells[static_cast<std::size_t>(a + cell)] /
                               (static_cast<double>(grid.gStep) * p.thetaSteps * directions));
    }
    std::vector<float> trace(static_cast<std::size_t>(p.sweep.pointCount));
    toFieldSpace(cells, grid, p.sweep, trace);
    differentiateTrace(trace, DerivativeForm::second);
    return trace;
}

TEST(StrainComponent, FollowsTheDescribedDirectionTerms) {
    // Three different off-diagonal elements on a rhombic tensor: a pairing of an element with
    // the wrong direction cosines or the wrong g-values changes the spectrum.
    auto p = defaults();
    p->thetaSteps = 40;
    p->phiSteps = 36;  // 35 directions per row
    p->residualWidth = 0.004f;
    auto& s = p->species[0];
    s.wXX = 0.012f;
    s.wYY = 0.008f;
    s.wZZ = 0.015f;
    s.wXY = 0.006f;
    s.wXZ = -0.009f;
    s.wYZ = 0.004f;
    s.ratio = 0.7f;
    const auto table = builtTable();
    const auto expected = describedSpeciesSpectrum(*p, *table);
    const auto actual = speciesSpectrum(*p);
    const float range = peakToPeak(expected);
    ASSERT_GT(range, 0.0f);
    for (std::size_t i = 0; i < actual.size(); ++i) {
        ASSERT_NEAR(actual[i], expected[i], 1e-4f * range) << "point " << i + 1;
    }
}

TEST(StrainComponent, OffDiagonalStrainSkewsTheXYRegionWithASignThatMatters) {
    auto p = defaults();
    const SweepSettings sweep = p->sweep;
    const auto diagonal = speciesSpectrum(*p);
    p->species[0].wXY = 0.008f;
    const auto skewed = speciesSpectrum(*p);
    // gY and gX resonate at 3499 and 3572 gauss, gZ at 3311.
    const float xyRegion = largestDifference(diagonal, skewed, sweep, 3480.0f, 3620.0f);
    const float zRegion = largestDifference(diagonal, skewed, sweep, 2400.0f, 3330.0f);
    EXPECT_GT(xyRegion, 0.05f * peakToPeak(diagonal));
    EXPECT_GT(xyRegion, 5.0f * zRegion);

    // Only the relative signs of the three elements matter: flipping x flips w-xy and w-xz.
    // A finer grid keeps its own asymmetry below the effect.
    p->thetaSteps = 300;
    p->phiSteps = 301;
    auto& s = p->species[0];
    s.wXY = 0.005f;
    s.wXZ = 0.005f;
    s.wYZ = 0.005f;
    const auto allPositive = speciesSpectrum(*p);
    s.wXY = -0.005f;
    const auto oneNegative = speciesSpectrum(*p);
    s.wXZ = -0.005f;
    const auto mirrored = speciesSpectrum(*p);
    const float bySign = largestDifference(allPositive, oneNegative, sweep, 2400.0f, 4400.0f);
    const float byMirror = largestDifference(allPositive, mirrored, sweep, 2400.0f, 4400.0f);
    EXPECT_GT(bySign, 0.005f * peakToPeak(allPositive));
    EXPECT_GT(bySign, 20.0f * byMirror) << bySign << " " << byMirror;
}

TEST(StrainComponent, LinesCrossingTheHighFieldEndAreDroppedWhole) {
    auto p = defaults();
    auto& s = p->species[0];
    s.gX = s.gY = s.gZ = 2.0f;  // every line at 3393.8 gauss, 0.01 g (17 gauss) half width
    p->sweep.fieldMin = 3000.0f;
    p->sweep.fieldMax = 3460.0f;
    EXPECT_GT(peakToPeak(speciesSpectrum(*p)), 0.0f);
    // The line centre is still inside the sweep, but its reach of 3.157 half widths crosses
    // gStart.
    p->sweep.fieldMax = 3420.0f;
    EXPECT_EQ(peakToPeak(speciesSpectrum(*p)), 0.0f);
}

TEST(StrainComponent, VeryWideStrainStaysInsideTheArrays) {
    auto p = defaults();
    // The species resonates below the sweep; its lines reach 800 cells to each side of centres
    // above the grid, past the upper margin.
    p->sweep.fieldMin = 3600.0f;
    auto& s = p->species[0];
    s.wXX = s.wYY = s.wZZ = 0.085f;
    s.wXY = 0.02f;
    const auto wide = speciesSpectrum(*p);
    EXPECT_TRUE(allFinite(wide));
    EXPECT_GT(peakToPeak(wide), 0.0f);
}

TEST(StrainComponent, EmptyGridsAndUnusableInputGiveAFlatSpecies) {
    const struct {
        const char* what;
        void (*change)(MarlinthParameters&);
    } cases[] = {
        {"thetaSteps 0", [](MarlinthParameters& p) { p.thetaSteps = 0; }},
        {"thetaSteps -5", [](MarlinthParameters& p) { p.thetaSteps = -5; }},
        {"phiSteps 0", [](MarlinthParameters& p) { p.phiSteps = 0; }},
        {"phiSteps -7", [](MarlinthParameters& p) { p.phiSteps = -7; }},
        {"fieldMin 50", [](MarlinthParameters& p) { p.sweep.fieldMin = 50.0f; }},
        {"fieldMin 0", [](MarlinthParameters& p) { p.sweep.fieldMin = 0.0f; }},
        {"fieldMax below fieldMin", [](MarlinthParameters& p) { p.sweep.fieldMax = 2000.0f; }},
        {"frequency 0", [](MarlinthParameters& p) { p.sweep.frequency = 0.0f; }},
        {"g all 0",
         [](MarlinthParameters& p) { p.species[0].gX = p.species[0].gY = p.species[0].gZ = 0.0f; }},
        {"huge g", [](MarlinthParameters& p) { p.species[0].gX = 1e30f; }},
    };
    for (const auto& c : cases) {
        auto p = defaults();
        c.change(*p);
        sumStrainComponents(*p, p->simulatedTrace);
        const auto trace = p->simulatedTrace.first(p->sweep.pointCount);
        EXPECT_TRUE(allFinite(trace)) << c.what;
        EXPECT_EQ(p->simulatedTrace.amplitude, 0.0f) << c.what;
        EXPECT_TRUE(std::all_of(trace.begin(), trace.end(), [](float v) { return v == 0.0f; }))
            << c.what;
    }
    for (int species : {0, 6}) {
        auto p = defaults();
        simulateStrainComponent(*p, species, 0, p->simulatedTrace);
        EXPECT_EQ(peakToPeak({p->simulatedTrace.values.begin(), p->simulatedTrace.values.end()}),
                  0.0f)
            << species;
    }
}

struct ProgressLog {
    std::vector<std::pair<int, int>> ranges;
    std::vector<int> positions;
    ProgressReport report() {
        ProgressReport progress;
        progress.setRange = [this](int first, int last) { ranges.emplace_back(first, last); };
        progress.reach = [this](int, int position) { positions.push_back(position); };
        return progress;
    }
};

TEST(SumStrainComponents, AddsTheEnabledSpeciesAndNormalisesTheSum) {
    auto p = defaults();
    p->species[1].enabled = kFlagOn;
    p->species[1].gZ = 2.2f;
    p->species[1].ratio = 0.5f;
    const auto first = speciesSpectrum(*p, 1);
    const auto second = speciesSpectrum(*p, 2);

    ProgressLog log;
    sumStrainComponents(*p, p->simulatedTrace, log.report());
    std::vector<float> sum(first.size());
    std::transform(first.begin(), first.end(), second.begin(), sum.begin(), std::plus<>());
    const float ptp = peakToPeak(sum);
    EXPECT_FLOAT_EQ(p->simulatedTrace.amplitude, ptp);
    for (std::size_t i = 0; i < sum.size(); i += 37) {
        EXPECT_FLOAT_EQ(p->simulatedTrace.values[i], sum[i] / ptp) << i;
    }
    EXPECT_NEAR(peakToPeak({p->simulatedTrace.values.begin(), p->simulatedTrace.values.end()}),
                1.0f, 1e-6f);

    ASSERT_EQ(log.ranges.size(), 1u);
    EXPECT_EQ(log.ranges[0], std::make_pair(1, 200));
    std::vector<int> expected{1};
    for (int j = 1; j <= 200; ++j) {
        expected.push_back(j);
    }
    EXPECT_EQ(log.positions, expected);
}

TEST(SumStrainComponents, RatioZeroAddsNothingButCountsInTheProgress) {
    auto p = defaults();
    sumStrainComponents(*p, p->simulatedTrace);
    const SpectrumTrace alone = p->simulatedTrace;

    p->species[2].enabled = kFlagOn;
    p->species[2].ratio = 0.0f;
    ProgressLog log;
    sumStrainComponents(*p, p->simulatedTrace, log.report());
    EXPECT_EQ(p->simulatedTrace.values, alone.values);
    EXPECT_EQ(p->simulatedTrace.amplitude, alone.amplitude);
    EXPECT_EQ(log.ranges.at(0), std::make_pair(1, 200));
    EXPECT_EQ(log.positions.back(), 200);
}

TEST(SumStrainComponents, NoSpeciesGivesAFlatTraceOfAmplitudeZero) {
    auto p = defaults();
    p->species[0].enabled = kFlagOff;
    ProgressLog log;
    sumStrainComponents(*p, p->simulatedTrace, log.report());
    EXPECT_EQ(p->simulatedTrace.amplitude, 0.0f);
    EXPECT_TRUE(std::all_of(p->simulatedTrace.values.begin(), p->simulatedTrace.values.end(),
                            [](float v) { return v == 0.0f; }));
    EXPECT_EQ(log.ranges.at(0), std::make_pair(1, 0));
}

TEST(SumStrainComponents, FillsThePointCountOfAnExperimentalFile) {
    auto p = defaults();
    p->simulatedTrace.values.fill(7.0f);
    p->sweep.pointCount = 500;
    sumStrainComponents(*p, p->simulatedTrace);
    EXPECT_GT(p->simulatedTrace.amplitude, 0.0f);
    EXPECT_TRUE(allFinite(p->simulatedTrace.first(500)));
    EXPECT_EQ(p->simulatedTrace.values[500], 7.0f);  // beyond the point count: untouched
}

}  // namespace
}  // namespace epr::gstrain
