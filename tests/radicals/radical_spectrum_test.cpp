/*
 * Checks the simulated spectrum against traces built independently from lists of line positions
 * and weights. A test fills a CorvanelState, lets radicalSpectrum() write its simulatedTrace, and
 * compares that with derivativeOf(), which adds the expected lines, differentiates and normalises
 * them on the same sweep. Both sides share the line operations, so a difference points to the
 * placing, weighting or mixing of lines. Other tests compare two states with each other, or look
 * at zeros, amplitude and points that must stay untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

#include "radicals/radical_spectrum.hpp"

namespace epr::radicals {
namespace {

// One expected line: its field in gauss and its share of the intensity. In MultipletCase the
// centre is an offset from B0 instead, and the test adds B0 before use.
struct Stick {
    float centre;
    float weight;
};

// The normalised derivative of a stick spectrum, built with the shared line operations alone.
std::vector<float> derivativeOf(const std::vector<Stick>& sticks, const CorvanelState& state) {
    // The table has to be filled before the first line is added from it. It is separate from the
    // one in the state, so the expectation does not depend on what the tested call left there.
    auto table = std::make_unique<LineShapeTable>();
    buildLineShapeTable(*table);
    std::vector<float> values(static_cast<std::size_t>(state.sweep.pointCount), 0.0f);
    for (const Stick& s : sticks) {
        addGaussianLine(*table, values, s.centre, state.linewidth, s.weight, state.sweep, 0);
    }
    // Differentiation comes first because the scaling must bring the derivative, not the
    // absorption, to a peak-to-peak of 1. The absolute height of the sticks therefore drops out
    // and only their relative weights matter.
    differentiateTrace(values);
    normaliseTrace(values);
    return values;
}

void expectTraceNear(std::span<const float> actual, std::span<const float> expected,
                     float tolerance) {
    // A fatal assertion leaves only this helper, not the calling test. The size check guards the
    // indexing below, and a tolerance of 0 demands equal values.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        ASSERT_NEAR(actual[i], expected[i], tolerance) << "point " << i + 1;
    }
}

std::unique_ptr<CorvanelState> defaults() {
    return std::make_unique<CorvanelState>();
}

// Views the state's own storage, so the state must outlive the span. Points beyond pointCount are
// not part of the result.
std::span<const float> result(const CorvanelState& state) {
    return state.simulatedTrace.first(state.sweep.pointCount);
}

TEST(RadicalSpectrum, DefaultsGiveOneNormalisedLineAtTheResonanceField) {
    auto state = defaults();
    radicalSpectrum(*state);
    // 0.714484 * 9500 / 2 gives about 3393.8 gauss, inside the default sweep from 3300 to 3500.
    const float b0 = resonanceField(9500.0f, 2.0f);
    EXPECT_NEAR(b0, 3393.8f, 0.01f);
    expectTraceNear(result(*state), derivativeOf({{b0, 1.0f}}, *state), 1e-6f);

    const auto trace = result(*state);
    const auto [low, high] = std::minmax_element(trace.begin(), trace.end());
    EXPECT_NEAR(*high - *low, 1.0f, 1e-6f);
    EXPECT_GT(state->simulatedTrace.amplitude, 0.0f);
    // The absorption maximum, where the derivative changes sign, sits at point index
    // (B0 - fieldMin) / fieldStep: between the maximum and the minimum of the derivative.
    const double centreIndex = (b0 - 3300.0) / fieldStep(state->sweep);
    // Adding 1 turns the zero-based offset into a point number. The maximum comes first because
    // the absorption rises before its centre and falls after it.
    EXPECT_LT(high - trace.begin() + 1, centreIndex);
    EXPECT_GT(low - trace.begin() + 1, centreIndex);
}

// The nuclei of component 1 and the lines they must produce. A nucleus with twiceSpin n splits
// each line into n + 1 lines of equal weight, so the weights of a case sum to 1.
struct MultipletCase {
    const char* name;
    std::vector<int> twiceSpin;
    std::vector<float> splitting;
    std::vector<Stick> sticksAroundB0;  // offsets from B0 in gauss
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const MultipletCase& c, std::ostream* out) {
    *out << c.name;
}

class StickPatterns : public ::testing::TestWithParam<MultipletCase> {};

TEST_P(StickPatterns, MatchTheLinesTheyStandFor) {
    const MultipletCase& c = GetParam();
    auto state = defaults();
    // Nuclei past the end of the case's lists keep their default of no spin.
    for (std::size_t k = 0; k < c.twiceSpin.size(); ++k) {
        state->twiceSpin[k] = c.twiceSpin[k];
        state->splitting[k] = c.splitting[k];
    }
    radicalSpectrum(*state);
    const float b0 = resonanceField(9500.0f, 2.0f);
    std::vector<Stick> sticks;
    for (const Stick& s : c.sticksAroundB0) {
        sticks.push_back({b0 + s.centre, s.weight});
    }
    expectTraceNear(result(*state), derivativeOf(sticks, *state), 2e-5f);
}

// Offsets are the splitting times the projections -I to I, summed over the nuclei. In
// NegativeSplitting, -10 gives +5 and -5, and 15 gives -15, 0 and 15, hence six lines: -20, -5,
// 10, -10, 5 and 20. In EquivalentPair two of the four lines coincide at 0, which doubles that
// weight to 0.5. In AbsentNucleiBetween the splittings 99 and -42 belong to nuclei of spin 0 and
// must have no effect.
INSTANTIATE_TEST_SUITE_P(
    Radicals, StickPatterns,
    ::testing::Values(MultipletCase{"Doublet", {1}, {10.0f}, {{-5.0f, 0.5f}, {5.0f, 0.5f}}},
                      MultipletCase{"EquivalentPair",
                                    {1, 1},
                                    {10.0f, 10.0f},
                                    {{-10.0f, 0.25f}, {0.0f, 0.5f}, {10.0f, 0.25f}}},
                      MultipletCase{"SpinOne",
                                    {2},
                                    {15.0f},
                                    {{-15.0f, 1 / 3.0f}, {0.0f, 1 / 3.0f}, {15.0f, 1 / 3.0f}}},
                      MultipletCase{"NegativeSplitting",
                                    {1, 2},
                                    {-10.0f, 15.0f},
                                    {{-20.0f, 1 / 6.0f},
                                     {-5.0f, 1 / 6.0f},
                                     {10.0f, 1 / 6.0f},
                                     {-10.0f, 1 / 6.0f},
                                     {5.0f, 1 / 6.0f},
                                     {20.0f, 1 / 6.0f}}},
                      MultipletCase{"AbsentNucleiBetween",
                                    {0, 1, 0},
                                    {99.0f, 10.0f, -42.0f},
                                    {{-5.0f, 0.5f}, {5.0f, 0.5f}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(RadicalSpectrum, NegativeSplittingGivesTheSameSpectrum) {
    auto positive = defaults();
    positive->twiceSpin = {3, 2, 1};
    positive->splitting = {7.5f, 4.0f, 12.0f};
    auto negative = defaults();
    negative->twiceSpin = positive->twiceSpin;
    // Changing the sign of a splitting only reverses the order of its projections, which lie
    // symmetrically about zero, so the set of lines is unchanged.
    negative->splitting = {-7.5f, 4.0f, -12.0f};
    radicalSpectrum(*positive);
    radicalSpectrum(*negative);
    // The fields are the same up to the rounding of their single-precision sums.
    expectTraceNear(result(*negative), result(*positive), 1e-5f);
}

// A record with a two-nucleus radical in component 1.
std::unique_ptr<CorvanelState> nitroxideLike() {
    auto state = defaults();
    // Twice the spin: 2 gives three lines and 1 splits each of them in two, six lines in all.
    state->twiceSpin[0] = 2;
    state->splitting[0] = 14.3f;
    state->twiceSpin[1] = 1;
    state->splitting[1] = 2.2f;
    state->gValue[0] = 2.006f;
    return state;
}

TEST(RadicalSpectrum, SecondComponentEqualToTheFirstLeavesTheNormalisedResult) {
    auto alone = nitroxideLike();
    radicalSpectrum(*alone);
    auto doubled = nitroxideLike();
    // Component 2 takes gValue[1] but ratio[0] and the first mixture row. With ratio 1 it repeats
    // component 1 exactly, so the sum doubles: normalising hides this in the trace, while the
    // amplitude still shows it.
    doubled->gValue[1] = 2.006f;
    doubled->ratio[0] = 1.0f;
    doubled->mixtureTwiceSpin[0] = {2, 1};
    doubled->mixtureSplitting[0] = {14.3f, 2.2f};
    radicalSpectrum(*doubled);
    expectTraceNear(result(*doubled), result(*alone), 1e-6f);
    EXPECT_NEAR(doubled->simulatedTrace.amplitude, 2.0f * alone->simulatedTrace.amplitude,
                1e-5f * alone->simulatedTrace.amplitude);
}

TEST(RadicalSpectrum, MixturesWithoutPositiveRatioAreLeftOut) {
    auto alone = nitroxideLike();
    radicalSpectrum(*alone);
    auto mixture = nitroxideLike();
    // A negative ratio must be skipped like a zero one, not subtracted. The other mixture
    // parameters differ from component 1, so a component that slipped in would change the trace,
    // and the tolerance of 0 would catch it.
    mixture->ratio = {0.0f, -1.0f, 0.0f};
    mixture->gValue = {2.006f, 1.98f, 2.03f, 2.1f};
    mixture->mixtureTwiceSpin = {{{2, 3}, {9, 1}, {4, 4}}};
    mixture->mixtureSplitting = {{{5.0f, 1.0f}, {3.0f, 8.0f}, {2.0f, 2.5f}}};
    radicalSpectrum(*mixture);
    expectTraceNear(result(*mixture), result(*alone), 0.0f);
    EXPECT_EQ(mixture->simulatedTrace.amplitude, alone->simulatedTrace.amplitude);
}

TEST(RadicalSpectrum, RatioAddsTheOtherComponentAtItsOwnField) {
    auto state = defaults();
    // Component 3 lies at about 3410.9 gauss, some 17 gauss above component 1 and still inside the
    // sweep.
    state->gValue[2] = 1.99f;
    state->ratio[1] = 0.5f;
    radicalSpectrum(*state);
    const float b1 = resonanceField(9500.0f, 2.0f);
    const float b3 = 0.714484f * 9500.0f / 1.99f;
    // Each component is differentiated on its own before the sum, as the sum's derivative.
    expectTraceNear(result(*state), derivativeOf({{b1, 1.0f}, {b3, 0.5f}}, *state), 1e-6f);
}

// The first points of the derivative are formed from the absorption as it is (the first form):
// a line at the low end of the sweep shows it.
TEST(RadicalSpectrum, ALineAtTheLowEndKeepsItsFirstPoints) {
    auto state = defaults();
    const float b0 = resonanceField(9500.0f, 2.0f);
    // The sweep now begins 0.3 gauss below the line centre, about three points, so the line is cut
    // close to its middle and the first points carry large values.
    state->sweep.fieldMin = b0 - 0.3f;
    radicalSpectrum(*state);
    expectTraceNear(result(*state), derivativeOf({{b0, 1.0f}}, *state), 1e-6f);
}

TEST(RadicalSpectrum, ExperimentalPointCountSetsTheTraceLength) {
    auto state = defaults();
    state->sweep.pointCount = 500;
    // The fill value marks points that the computation must not write. Point numbers start at 1,
    // so point 501 is the first one past the 500 in use.
    state->simulatedTrace.values.fill(7.0f);
    radicalSpectrum(*state);
    expectTraceNear(result(*state), derivativeOf({{resonanceField(9500.0f, 2.0f), 1.0f}}, *state),
                    1e-6f);
    EXPECT_EQ(state->simulatedTrace.point(501), 7.0f);
}

// Sums that cannot be normalised leave zeros with amplitude 0, never a value that is not finite.
TEST(RadicalSpectrum, FlatOrOverflowingSumsGiveZeros) {
    // Applies one change to a fresh default state, so the cases cannot influence each other. The
    // amplitude of 0 tells a caller that the zeros are not a scaled spectrum.
    const auto flat = [](auto&& change) {
        auto state = defaults();
        change(*state);
        radicalSpectrum(*state);
        EXPECT_EQ(state->simulatedTrace.amplitude, 0.0f);
        for (const float v : result(*state)) {
            ASSERT_EQ(v, 0.0f);
        }
    };
    flat([](CorvanelState& s) { s.gValue[0] = 1.0f; });  // line far above the sweep
    flat([](CorvanelState& s) { s.gValue[0] = 0.0f; });  // infinite field
    flat([](CorvanelState& s) { s.linewidth = 0.0f; });
    flat([](CorvanelState& s) { s.sweep.fieldMin = 5000.0f; });  // reversed sweep
    // A zero frequency puts the resonance at field 0, far below the sweep.
    flat([](CorvanelState& s) { s.sweep.frequency = 0.0f; });
    flat([](CorvanelState& s) { s.twiceSpin[3] = 12; });  // no such spin
    flat([](CorvanelState& s) {
        s.twiceSpin[0] = 1;
        s.splitting[0] = std::numeric_limits<float>::infinity();
    });
    flat([](CorvanelState& s) {  // a weight so large that the lines overflow
        // The ratio itself is still a finite float, as the largest is about 3.4e38; only the
        // arithmetic done with it overflows.
        s.ratio[0] = 3.0e38f;
    });
}

TEST(ComponentSpectrum, ComponentNumbersOutsideOneToFourTouchNothing) {
    auto state = defaults();
    state->simulatedTrace.values.fill(3.0f);
    // 0 and 5 are the nearest numbers outside the valid range. The trace keeps its fill value and
    // the line table stays unbuilt, so the call returns before doing any work.
    componentSpectrum(*state, 0);
    componentSpectrum(*state, 5);
    EXPECT_EQ(state->simulatedTrace.point(1), 3.0f);
    EXPECT_EQ(state->simulatedTrace.point(1024), 3.0f);
    EXPECT_FALSE(state->lineShape.isBuilt());
}

TEST(ComponentSpectrum, MixtureComponentsUseTheirOwnNucleiAndRatio) {
    auto state = defaults();
    // Component 4 reads gValue[3] but index 2 of the ratio and mixture arrays, which have no entry
    // for component 1.
    state->ratio[2] = 0.25f;
    state->gValue[3] = 2.01f;
    state->mixtureTwiceSpin[2] = {1, 0};
    state->mixtureSplitting[2] = {6.0f, 50.0f};
    const ComponentParameters p = componentParameters(*state, 4);
    EXPECT_EQ(p.gValue, 2.01f);
    EXPECT_EQ(p.weight, 0.25f);
    // The two mixture nuclei are padded with zeros to the full nucleus count, so all components
    // can share one parameter form.
    EXPECT_EQ(p.twiceSpin, (std::array<int, kMaxNuclei>{1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(p.splitting[0], 6.0f);

    componentSpectrum(*state, 4);
    // Not normalised: the component is its weight times the derivative of its own lines.
    auto table = std::make_unique<LineShapeTable>();
    buildLineShapeTable(*table);
    std::vector<float> expected(1024, 0.0f);
    const float b = resonanceField(9500.0f, 2.01f);
    // The weight 0.25 is split over the two lines of a spin one half, 0.125 each, at plus and
    // minus half the splitting of 6 gauss. The second nucleus has spin 0, so its splitting of 50
    // adds nothing.
    addGaussianLine(*table, expected, b - 3.0f, 2.0f, 0.125f, state->sweep, 0);
    addGaussianLine(*table, expected, b + 3.0f, 2.0f, 0.125f, state->sweep, 0);
    differentiateTrace(expected);
    expectTraceNear(result(*state), expected, 1e-7f);
}

}  // namespace
}  // namespace epr::radicals
