#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "shell/spectrum_trace.hpp"

namespace epr {
namespace {

TEST(DifferentiateTrace, BothFormsOnASquareSequence) {
    std::array<float, 5> firstForm{0, 1, 4, 9, 16};
    differentiateTrace(firstForm, DerivativeForm::first);
    EXPECT_EQ(firstForm, (std::array<float, 5>{0, 2, 4, 6, 8}));

    std::array<float, 5> secondForm{0, 1, 4, 9, 16};
    differentiateTrace(secondForm, DerivativeForm::second);
    EXPECT_EQ(secondForm, (std::array<float, 5>{2, 3, 4, 6, 8}));
}

TEST(DifferentiateTrace, UsesTheValuesBeforeTheCallAndLeavesShortTracesAlone) {
    // Cubic values: a derivative formed from already overwritten neighbours would differ.
    std::array<float, 6> cubic{0, 1, 8, 27, 64, 125};
    differentiateTrace(cubic);
    EXPECT_FLOAT_EQ(cubic[1], 4.0f);   // (8 - 0) / 2
    EXPECT_FLOAT_EQ(cubic[2], 13.0f);  // (27 - 1) / 2
    EXPECT_FLOAT_EQ(cubic[3], 28.0f);
    EXPECT_FLOAT_EQ(cubic[4], 49.0f);
    EXPECT_FLOAT_EQ(cubic[0], 2 * 4.0f - 13.0f);
    EXPECT_FLOAT_EQ(cubic[5], 2 * 49.0f - 28.0f);

    std::array<float, 3> tooShort{1, 5, 2};
    differentiateTrace(tooShort);
    EXPECT_EQ(tooShort, (std::array<float, 3>{1, 5, 2}));
}

TEST(NormaliseTrace, ScalesToUnitPeakToPeakAndReturnsTheFormerOne) {
    std::array<float, 5> values{-1, 3, 3, 0, 1};
    EXPECT_FLOAT_EQ(normaliseTrace(values), 4.0f);
    EXPECT_EQ(values, (std::array<float, 5>{-0.25f, 0.75f, 0.75f, 0.0f, 0.25f}));
}

TEST(NormaliseTrace, FlatOrNonFiniteTraceIsLeftUnchanged) {
    std::array<float, 4> flat{2, 2, 2, 2};
    EXPECT_EQ(normaliseTrace(flat), 0.0f);
    EXPECT_EQ(flat, (std::array<float, 4>{2, 2, 2, 2}));

    std::array<float, 3> infinite{0, std::numeric_limits<float>::infinity(), 1};
    EXPECT_EQ(normaliseTrace(infinite), 0.0f);
    EXPECT_EQ(infinite[2], 1.0f);
}

TEST(Sweep, FieldStepResonanceAndUsability) {
    const SweepSettings sweep{2400.0f, 4400.0f, 9500.0f, 1024};
    EXPECT_FLOAT_EQ(fieldStep(sweep), 2000.0f / 1023.0f);
    EXPECT_NEAR(resonanceField(9500.0f, 2.0f), 3393.799f, 1e-3f);
    EXPECT_NEAR(gValueAtField(9500.0f, resonanceField(9500.0f, 2.05f)), 2.05f, 1e-6f);
    EXPECT_TRUE(isUsableSweep(sweep));

    for (const SweepSettings bad :
         {SweepSettings{4400, 2400, 9500, 1024}, SweepSettings{2400, 2400, 9500, 1024},
          SweepSettings{2400, 4400, 0, 1024}, SweepSettings{2400, 4400, 9500, 3},
          SweepSettings{2400, 4400, 9500, 1025}}) {
        EXPECT_FALSE(isUsableSweep(bad))
            << bad.fieldMin << " " << bad.fieldMax << " " << bad.frequency << " " << bad.pointCount;
    }
}

}  // namespace
}  // namespace epr
