#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "rhombogram/rhombicity_spectra.hpp"
#include "tests/support/powder_reference.hpp"

namespace epr::rhombogram {
namespace {

std::unique_ptr<QuellaryState> exactRecord(int twoS, float rhombicity, float d) {
    auto state = std::make_unique<QuellaryState>();
    state->twoS = twoS;
    state->rhombicity = rhombicity;
    state->model = QuellaryModel::exact;
    state->exactD = d;
    buildQuellaryLineTable(state->lineTable);
    updateEffectiveGValues(*state);
    return state;
}

// With D far above h nu only the transitions within each doublet fall in the sweep, and they
// follow the doublet's effective g-values: the two models agree, but for what the effective
// model's ring grid (which never reaches theta = 90 degrees) misses even at 999 rings.
TEST(ExactSpectrum, AgreesWithTheEffectiveModelWhenDIsFarAboveHNu) {
    auto state = exactRecord(3, 0.1f, 30.0f);
    sumSpectrum(*state);
    const SpectrumTrace exact = state->simulatedTrace;
    state->model = QuellaryModel::effective;
    state->stepZ = 999;
    updateEffectiveGValues(*state);
    sumSpectrum(*state);
    EXPECT_LT(testing::deviationOfPeakToPeak(exact.first(1024), state->simulatedTrace.first(1024)),
              0.03);
}

// The peak-to-peak of the trace over the points of [low, high] gauss.
float heightBetween(const QuellaryState& state, float low, float high) {
    const float step = quellaryFieldStep(state.sweep);
    const auto first = static_cast<std::size_t>((low - state.sweep.fieldMin) / step);
    const auto last = static_cast<std::size_t>((high - state.sweep.fieldMin) / step);
    const auto [min, max] = std::minmax_element(state.simulatedTrace.values.begin() + first,
                                                state.simulatedTrace.values.begin() + last);
    return *max - *min;
}

// S = 5/2 at E/D = 1/3: the doublets lie at -x, 0 and +x with x = sqrt(112/9) D. The lowest and
// the highest give the g = 9.7 line (near 690 G), the middle one the g = 4.29 line (near 1570
// G); cooled from equal populations to 4 K their ratio grows by (1 + e^-2y) / (2 e^-y), y = x /
// kT.
TEST(ExactSpectrum, TheTemperatureWeighsTheDoubletsByTheirPopulations) {
    auto state = exactRecord(5, kMaxRhombicity, 1.0f);
    state->sweep.fieldMin = 400.0f;
    state->sweep.fieldMax = 2000.0f;
    state->linewidth = 30.0f;
    const auto ratio = [&](float temperature) {
        state->temperature = temperature;
        sumSpectrum(*state);
        return heightBetween(*state, 550.0f, 850.0f) / heightBetween(*state, 1400.0f, 1750.0f);
    };
    const float warm = ratio(0.0f);
    const float cold = ratio(4.0f);
    const double y = std::sqrt(112.0 / 9.0) * 1.4387769 / 4.0;  // cm-1 to K: hc / k
    const double grown = (1.0 + std::exp(-2.0 * y)) / (2.0 * std::exp(-y));
    EXPECT_NEAR(cold / warm, grown, 0.03 * grown);
}

}  // namespace
}  // namespace epr::rhombogram
