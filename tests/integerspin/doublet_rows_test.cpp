#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "integerspin/doublet_rows.hpp"
#include "integerspin/doublet_simulation.hpp"

namespace epr::integerspin {
namespace {

// Every point of the row one by one, no span: the sum the rows must give bit for bit.
void addWholeRow(const RowTerms& row, float fieldMin, float step, int count,
                 std::vector<float>& parallel, std::vector<float>& normal) {
    for (int j = 0; j < count; ++j) {
        const float b = fieldMin + static_cast<float>(j) * step;
        const float d = row.resonance - b;
        const float g = std::max(d * (2.0f - d / row.resonance), 0.0f);
        const float x = std::sqrt(g) - row.centre;
        const float weight = row.law == IntensityLaw::own ? g : std::sqrt(g);
        const float h = std::exp(-(x * x) / row.width) * weight * row.factor;
        parallel[static_cast<std::size_t>(j)] += h;
        normal[static_cast<std::size_t>(j)] += row.tan2 * h * 0.5f;
    }
}

struct Sweep {
    float fieldMin;
    float step;
    int count;
};

// The terms of the grid's rows u = 1, 1 - du, ... down to 0.1 for a distribution of the given
// width and centre (gauss) at g 8.3 and 9500 MHz.
std::vector<RowTerms> gridRows(float width, float centre, IntensityLaw law) {
    const float quantum = microwaveQuantum(9500.0f);
    const float b0 = zeroSplittingField(quantum, 8.3f);
    std::vector<RowTerms> rows;
    for (float u = 1.0f; u > 0.1f; u -= 0.009f) {
        const float bc = b0 / u;
        const float bn = width / u;
        const float br = centre / u;
        rows.push_back({.resonance = bc,
                        .centre = std::sqrt(br * (2.0f - br / bc)),
                        .width = bn * (2.0f - bn / bc),
                        .factor = 1.0e-3f / u,
                        .tan2 = (1.0f - u * u) / (u * u),
                        .law = law});
    }
    return rows;
}

int pointsBelow(const RowTerms& row, const Sweep& sweep) {
    const float reach = (row.resonance - sweep.fieldMin) / sweep.step + 1.0f;
    return std::clamp(static_cast<int>(std::max(reach, 0.0f)), 0, sweep.count);
}

// Narrow distributions (where most of each row's Gaussian factor is +0) and the defaults', on
// sweeps of whole lanes and not, through negative fields and with a step too fine for the span;
// every row added on top of the ones before, so the sums are those of a spectrum.
TEST(DoubletRows, LanesAndSpansGiveTheWholeRowsSumsBitForBit) {
    struct Case {
        const char* what;
        float width;
        float centre;
        Sweep sweep;
    };
    const Case cases[] = {
        {"defaults", 400.0f, 450.0f, {0.0f, 4000.0f / 1023.0f, 1024}},
        {"narrow", 0.5f, 450.0f, {0.0f, 4000.0f / 1023.0f, 1024}},
        {"very narrow", 0.01f, 300.0f, {0.0f, 3000.0f / 1020.0f, 1021}},
        {"narrow, 500 points", 2.0f, 600.0f, {100.0f, 2500.0f / 499.0f, 500}},
        {"through negative fields", 0.5f, 450.0f, {-1000.0f, 5000.0f / 1023.0f, 1024}},
        {"a fine step", 0.5f, 450.0f, {700.0f, 0.01f, 1024}},
    };
    for (const Case& c : cases) {
        for (const IntensityLaw law : {IntensityLaw::own, IntensityLaw::textbook}) {
            SCOPED_TRACE(c.what);
            const auto count = static_cast<std::size_t>(c.sweep.count);
            std::vector<float> parallel(count), normal(count);
            std::vector<float> wholeParallel(count), wholeNormal(count);
            for (const RowTerms& row : gridRows(c.width, c.centre, law)) {
                const int m = pointsBelow(row, c.sweep);
                addRowAbsorption(row, c.sweep.fieldMin, c.sweep.step,
                                 gaussianSpan(row, c.sweep.fieldMin, c.sweep.step, m), parallel,
                                 normal);
                addWholeRow(row, c.sweep.fieldMin, c.sweep.step, m, wholeParallel, wholeNormal);
            }
            ASSERT_GT(*std::max_element(wholeParallel.begin(), wholeParallel.end()), 0.0f);
            EXPECT_EQ(parallel, wholeParallel);
            EXPECT_EQ(normal, wholeNormal);
        }
    }
}

TEST(DoubletRows, ANarrowDistributionsRowsSpanOnlyThePointsNearItsCentre) {
    const Sweep sweep{0.0f, 4000.0f / 1023.0f, 1024};
    const RowTerms along = gridRows(0.01f, 450.0f, IntensityLaw::own).front();
    const int m = pointsBelow(along, sweep);
    const PointSpan span = gaussianSpan(along, sweep.fieldMin, sweep.step, m);
    // Along z exp(-(sqrt(G) - S)^2 / Q) > exp(-120) from 262 to 445 gauss: points 67 ... 114.
    EXPECT_GE(span.first, 60);
    EXPECT_LE(span.end, 120);
    EXPECT_LE(span.end, m);
    // The defaults' distribution reaches the whole row.
    const RowTerms wide = gridRows(400.0f, 450.0f, IntensityLaw::own).front();
    const PointSpan whole = gaussianSpan(wide, sweep.fieldMin, sweep.step, m);
    EXPECT_EQ(whole.first, 0);
    EXPECT_EQ(whole.end, m);
}

}  // namespace
}  // namespace epr::integerspin
