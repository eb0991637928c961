#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "editor/spectrum_pair.hpp"
#include "editor/spin_counting.hpp"
#include "numerics/first_integral.hpp"
#include "spectrum_files.hpp"

namespace epr::editor {
namespace {

TEST(GValue, ReadsTheMasterAxisInStepsOfOneOver1024) {
    EditorState state;
    state.masterSweep = {3000.0f, 4024.0f, 9500.0f, 1024};
    EXPECT_FLOAT_EQ(*gValueAt(state, 513), 0.714484f * 9500.0f / 3512.0f);
    EXPECT_NEAR(*gValueAt(state, 513), 1.9327f, 5e-5f);
    EXPECT_FLOAT_EQ(*gValueAt(state, 1), 0.714484f * 9500.0f / 3000.0f);
    EXPECT_FLOAT_EQ(*gValueAt(state, 1024), 0.714484f * 9500.0f / 4023.0f);
}

TEST(GValue, NoValueWithoutAUsableMasterAxis) {
    EditorState state;
    EXPECT_FALSE(gValueAt(state, 512)) << "both sweeps are 0 at start";
    state.masterSweep = {3000.0f, 4000.0f, -1.0f, 1024};
    EXPECT_FALSE(gValueAt(state, 512));
    state.masterSweep = {4000.0f, 3000.0f, 9500.0f, 1024};
    EXPECT_FALSE(gValueAt(state, 512));
    state.masterSweep = {0.0f, 1000.0f, 9500.0f, 1024};
    EXPECT_FALSE(gValueAt(state, 1)) << "a field of 0 has no g value";
    EXPECT_TRUE(gValueAt(state, 2));
}

TEST(Cursor, LimitsAndCursorStayInsideTheTrace) {
    EditorState state;
    setLeftLimit(state, 700);
    setRightLimit(state, 650);
    EXPECT_EQ(state.rightLimit, 701);
    setRightLimit(state, 4000);
    EXPECT_EQ(state.rightLimit, 1024);
    setLeftLimit(state, -3);
    EXPECT_EQ(state.leftLimit, 1);
    setGCursor(state, 0);
    EXPECT_EQ(state.gCursor, 1);
    setGCursor(state, 1025);
    EXPECT_EQ(state.gCursor, 1024);
}

class Integrate : public SpectrumFiles {};

TEST_F(Integrate, UsesTheDifferenceBeforeTheMaster) {
    auto state = std::make_unique<EditorState>();
    EXPECT_EQ(integrateSpectrum(*state), EditorRefusal::nothingToIntegrate);

    ASSERT_EQ(loadMaster(*state, write("a.txt", lineOfRange(2.0f))), EditorRefusal::none);
    ASSERT_EQ(integrateSpectrum(*state), EditorRefusal::none);
    const double masterArea = state->doubleIntegral;
    EXPECT_GT(masterArea, 0.0);
    EXPECT_GT(state->integralRange, 0.0f);
    const auto high =
        std::max_element(state->integralTrace.values.begin(), state->integralTrace.values.end());
    EXPECT_FLOAT_EQ(*high, numerics::kIntegralDisplayFraction);

    // The factor brings the trace back to the file's units: the area is that of the file values.
    std::array<float, kTraceCapacity> raw{};
    const auto values = lineOfRange(2.0f);
    std::copy(values.begin(), values.end(), raw.begin());
    std::array<float, kTraceCapacity> t{};
    EXPECT_NEAR(masterArea, numerics::firstIntegral(1, 1024, raw, 1.0f, t).area, 1e-4 * masterArea);

    // B of half the line: the difference A - B is half of A, and so is its double integral.
    std::vector<float> half = lineOfRange(2.0f);
    for (float& v : half) {
        v *= 0.5f;
    }
    ASSERT_EQ(loadSlave(*state, write("b.txt", half)), EditorRefusal::none);
    ASSERT_EQ(subtractSlave(*state), EditorRefusal::none);
    ASSERT_EQ(integrateSpectrum(*state), EditorRefusal::none);
    EXPECT_NEAR(state->doubleIntegral, 0.5 * masterArea, 1e-4 * masterArea);
}

TEST_F(Integrate, LimitsOutOfOrderGiveAZeroIntegral) {
    auto state = std::make_unique<EditorState>();
    ASSERT_EQ(loadMaster(*state, write("a.txt", lineOfRange(2.0f))), EditorRefusal::none);
    state->leftLimit = 800;
    state->rightLimit = 300;
    ASSERT_EQ(integrateSpectrum(*state), EditorRefusal::none);
    EXPECT_EQ(state->integralRange, 0.0f);
    EXPECT_EQ(state->doubleIntegral, 0.0);
}

}  // namespace
}  // namespace epr::editor
