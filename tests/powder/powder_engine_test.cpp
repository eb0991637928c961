#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "powder/orientation_sets.hpp"
#include "powder/powder_engine.hpp"

namespace epr::powder {
namespace {

// Everything a walk gave: the directions with their weights, and the rows reported.
template <class Direction>
struct Walked {
    std::vector<std::pair<Direction, double>> orientations;
    std::vector<int> rows;
};

template <class Set>
auto walkAll(const Set& set) {
    using Direction = std::conditional_t<std::is_same_v<Set, SphereGrid> ||
                                             std::is_same_v<Set, ProductRule<DirectionCosines>>,
                                         DirectionCosines, SquaredCosines>;
    Walked<Direction> walked;
    EXPECT_TRUE(set.walk(
        [&](const Direction& d, double weight) {
            walked.orientations.emplace_back(d, weight);
            return true;
        },
        [&](int row) {
            walked.rows.push_back(row);
            return true;
        }));
    return walked;
}

TEST(OctantGrid, RowsStepCosThetaAndPhiRunsOnAcrossRowsMirroringEvenRows) {
    const auto walked = walkAll(OctantGrid{4, 5});
    ASSERT_EQ(walked.orientations.size(), 20u);
    EXPECT_EQ(walked.rows, (std::vector<int>{1, 2, 3, 4}));
    // u = 1, 0.75, 0.5, 0.25: lz is u squared; every orientation weighs 1.
    for (int row = 0; row < 4; ++row) {
        const auto& [d, weight] = walked.orientations[static_cast<std::size_t>(5 * row)];
        EXPECT_NEAR(d.lz, std::pow(1.0 - 0.25 * row, 2), 1e-7) << row;
        EXPECT_EQ(weight, 1.0);
    }
    // Orientation k has phi = pi/2 - k pi/10, never restarted: row 2 sees sin^2(j pi/10) where
    // row 3 sees cos^2(j pi/10). (Row 1, u = 1, has no azimuth to show.)
    const auto share = [&](std::size_t k) {
        const SquaredCosines& d = walked.orientations[k].first;
        return d.ly / (d.lx + d.ly);
    };
    for (std::size_t j = 0; j < 5; ++j) {
        const double angle = std::numbers::pi / 10.0 * static_cast<double>(j);
        EXPECT_NEAR(share(5 + j), std::pow(std::sin(angle), 2), 1e-6) << j;
        EXPECT_NEAR(share(10 + j), std::pow(std::cos(angle), 2), 1e-6) << j;
    }
    // Rows without azimuths are still walked and reported; no rows, nothing.
    EXPECT_EQ(walkAll(OctantGrid{3, 0}).rows.size(), 3u);
    EXPECT_TRUE(walkAll(OctantGrid{0, 10}).orientations.empty());
}

TEST(SphereGrid, RowsCoverTheWholeSphereAndPhiRunsOnByAFullTurnPerRow) {
    const auto walked = walkAll(SphereGrid{100, sphereGridPhiCount(100)});
    ASSERT_EQ(walked.orientations.size(), 100u * 99u);
    ASSERT_EQ(walked.rows.size(), 100u);
    EXPECT_EQ(walked.rows.back(), 100);
    EXPECT_NEAR(walked.orientations.front().first.lz, 0.985, 1e-6);
    EXPECT_NEAR(walked.orientations.back().first.lz, -0.995, 1e-5);
    const double dphi = 2.0 * std::numbers::pi / 99.0;
    const DirectionCosines& first = walked.orientations[0].first;
    EXPECT_NEAR(std::atan2(first.ly, first.lx), dphi * 7.0 / 8.0, 1e-6);
    // The first direction of row 2 has the azimuth of row 1's, a full turn further on.
    const DirectionCosines& second = walked.orientations[99].first;
    EXPECT_NEAR(std::atan2(second.ly, second.lx), std::atan2(first.ly, first.lx), 1e-4);
    for (const std::size_t k :
         {std::size_t{0}, std::size_t{5000}, walked.orientations.size() - 1}) {
        const DirectionCosines& d = walked.orientations[k].first;
        EXPECT_NEAR(d.lx * d.lx + d.ly * d.ly + d.lz * d.lz, 1.0, 1e-6);
    }

    const struct {
        int phiSteps;
        int count;
    } counts[] = {{100, 99}, {99, 99}, {2, 1}, {1, 1}, {0, 0}, {-1, 0}, {-4, 0}};
    for (const auto& c : counts) {
        EXPECT_EQ(sphereGridPhiCount(c.phiSteps), c.count) << c.phiSteps;
    }
    const auto empty = walkAll(SphereGrid{4, 0});
    EXPECT_TRUE(empty.orientations.empty());
    EXPECT_EQ(empty.rows.size(), 4u) << "rows without directions still report";
}

ProbeLines oneLine(double centre, double halfWidth) {
    ProbeLines lines;
    lines.add(centre, halfWidth);
    return lines;
}

TEST(ProductRule, WeightsAddUpToTheScaleAndRowsEndAtTheGridsLast) {
    // A line moving with both angles over the octant, in squared cosines.
    const auto octant = ProductRule<SquaredCosines>::sized(
        [](const SquaredCosines& d) { return oneLine(3000.0 + 400.0 * d.lz + 150.0 * d.ly, 5.0); },
        400.0, 40);
    const auto walked = walkAll(octant);
    ASSERT_EQ(walked.orientations.size(),
              static_cast<std::size_t>(octant.cosThetaNodes() * octant.phiNodes()));
    EXPECT_GT(octant.phiNodes(), 1);
    double total = 0.0;
    for (const auto& [d, weight] : walked.orientations) {
        total += weight;
        EXPECT_NEAR(d.lx + d.ly + d.lz, 1.0, 1e-12);
    }
    EXPECT_NEAR(total, 400.0, 1e-9);
    ASSERT_EQ(walked.rows.size(), static_cast<std::size_t>(octant.cosThetaNodes()));
    EXPECT_TRUE(std::is_sorted(walked.rows.begin(), walked.rows.end()));
    EXPECT_GE(walked.rows.front(), 1);
    EXPECT_EQ(walked.rows.back(), 40);

    // Signed cosines cover a hemisphere: unit directions, phi over the whole turn.
    const auto hemisphere = ProductRule<DirectionCosines>::sized(
        [](const DirectionCosines& d) { return oneLine(2.0 + 0.1 * d.lx * d.ly, 0.002); }, 9.0, 3);
    double lowestLy = 1.0;
    for (const auto& [d, weight] : walkAll(hemisphere).orientations) {
        EXPECT_NEAR(d.lx * d.lx + d.ly * d.ly + d.lz * d.lz, 1.0, 1e-12);
        EXPECT_GT(d.lz, 0.0);
        lowestLy = std::min(lowestLy, d.ly);
    }
    EXPECT_LT(lowestLy, -0.5) << "azimuths beyond half a turn";

    // Nothing to average over: no orientations, no rows, and the probe is not asked.
    int probed = 0;
    const auto none = ProductRule<SquaredCosines>::sized(
        [&](const SquaredCosines&) {
            ++probed;
            return ProbeLines{};
        },
        0.0, 40);
    EXPECT_TRUE(walkAll(none).rows.empty());
    EXPECT_EQ(probed, 0);
}

// A progress that records what it is told and says stop at the n-th question.
struct StopAt {
    int askedBefore;
    int asked = 0;
    std::vector<std::pair<int, int>> reports;

    Progress progress() {
        return {{},
                [this](int stage, int position) { reports.emplace_back(stage, position); },
                [this] { return ++asked > askedBefore; }};
    }
};

TEST(AverageOverOrientations, AsksToStopWhereTheWalkSaysAndReportsRowsFromItsFirstPosition) {
    // Every other orientation adds a line.
    int visited = 0;
    const auto everyOther = [&](const SquaredCosines&, double) { return visited++ % 2; };

    StopAt perOrientation{2};
    const Progress stopping = perOrientation.progress();
    EXPECT_EQ(averageOverOrientations(OctantGrid{3, 4}, everyOther,
                                      {.progress = stopping,
                                       .stopCheck = StopCheck::afterEachAddingOrientation,
                                       .reportRows = false}),
              Completion::cancelled);
    EXPECT_EQ(perOrientation.asked, 3) << "asked only after the orientations that added a line";
    EXPECT_EQ(visited, 6);
    EXPECT_TRUE(perOrientation.reports.empty());

    visited = 0;
    StopAt perRow{1};
    const Progress rowStopping = perRow.progress();
    EXPECT_EQ(averageOverOrientations(OctantGrid{3, 4}, everyOther,
                                      {.progress = rowStopping, .stage = 1, .firstPosition = 10}),
              Completion::cancelled);
    EXPECT_EQ(visited, 8) << "stopped after the second row";
    EXPECT_EQ(perRow.reports, (std::vector<std::pair<int, int>>{{1, 11}, {1, 12}}));

    // Positions beyond an int are held at its largest.
    StopAt never{1000};
    const Progress running = never.progress();
    EXPECT_EQ(averageOverOrientations(
                  SphereGrid{2, 1}, [](const DirectionCosines&, double) { return 1; },
                  {.progress = running, .firstPosition = std::numeric_limits<int>::max()}),
              Completion::finished);
    EXPECT_EQ(never.reports.back().second, std::numeric_limits<int>::max());
}

TEST(PowderFinish, TheLineTableIsBuiltOnceAndSpectraThatAreNotFiniteAreLeftFlat) {
    EXPECT_TRUE(gaussianLineTable().isBuilt());
    EXPECT_EQ(&gaussianLineTable(), &gaussianLineTable());

    std::vector<float> overflowed = {0.0f, 1.0f, std::numeric_limits<float>::infinity(), 2.0f,
                                     0.0f};
    finishDerivative(overflowed, DerivativeForm::first);
    EXPECT_EQ(overflowed, std::vector<float>(5, 0.0f));
    std::vector<float> notANumber = {0.0f, std::nanf(""), 1.0f};
    EXPECT_EQ(normaliseSpectrum(notANumber), 0.0f);
    EXPECT_EQ(notANumber, std::vector<float>(3, 0.0f));
    std::vector<float> line = {0.0f, 1.0f, 4.0f, 1.0f, 0.0f};
    EXPECT_EQ(normaliseSpectrum(line), 4.0f);
    EXPECT_EQ(line[2], 1.0f);
}

}  // namespace
}  // namespace epr::powder
