#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "editor/spectrum_pair.hpp"
#include "editor/spin_counting.hpp"
#include "spectrum_files.hpp"

namespace epr::editor {
namespace {

float span(const SpectrumTrace& trace, int n) {
    const auto values = trace.first(n);
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return *high - *low;
}

bool allFinite(const SpectrumTrace& trace) {
    return std::all_of(trace.values.begin(), trace.values.end(),
                       [](float v) { return std::isfinite(v); });
}

class SpectrumPair : public SpectrumFiles {
  protected:
    // Spectrum A of range 2 and spectrum B of the given range.
    std::unique_ptr<EditorState> loaded(float slaveRange) {
        auto state = std::make_unique<EditorState>();
        EXPECT_EQ(loadMaster(*state, write("a.txt", lineOfRange(2.0f))), EditorRefusal::none);
        EXPECT_EQ(loadSlave(*state, write("b.txt", lineOfRange(slaveRange, 600))),
                  EditorRefusal::none);
        return state;
    }
};

TEST_F(SpectrumPair, ReadingStopsAtTheEndOrAfterTheFullTrace) {
    std::vector<float> values(1000, 1.0f);
    values[0] = 3.0f;
    SpectrumTrace trace;
    trace.values.fill(9.0f);
    int pointCount = 1024;
    EXPECT_EQ(readSpectrumFile(write("short.txt", values, "text\n"), trace, pointCount).refusal,
              EditorRefusal::badLine);
    EXPECT_EQ(pointCount, 1024);
    EXPECT_EQ(trace.values[0], 9.0f);

    const SpectrumFileReading reading = readSpectrumFile(write("m.txt", values), trace, pointCount);
    EXPECT_EQ(reading.refusal, EditorRefusal::none);
    EXPECT_EQ(pointCount, 1000);
    EXPECT_EQ(trace.values[0], 0.0f);
    EXPECT_EQ(trace.values[1], -2.0f);
    EXPECT_EQ(trace.values[1000], 9.0f) << "later points keep their values";
    EXPECT_EQ(reading.range, 2.0f) << "the scan starts from 0";

    values.resize(1024, 1.0f);
    EXPECT_EQ(readSpectrumFile(write("full.txt", values, "text\n"), trace, pointCount).refusal,
              EditorRefusal::none);
    EXPECT_EQ(pointCount, 1024);
    EXPECT_EQ(readSpectrumFile(path("missing.txt"), trace, pointCount).refusal,
              EditorRefusal::cannotOpen);
}

TEST_F(SpectrumPair, AnEmptyMasterCountsAsNoMaster) {
    EditorState state;
    state.differenceRange = 1.0f;
    EXPECT_EQ(loadMaster(state, write("empty.txt", {})), EditorRefusal::none);
    EXPECT_EQ(state.pointCount, 0);
    EXPECT_EQ(state.commonScale, 0.0f);
    EXPECT_EQ(state.differenceRange, 0.0f);
    EXPECT_TRUE(state.masterRequested);
    EXPECT_EQ(loadSlave(state, write("b.txt", lineOfRange(1.0f))), EditorRefusal::noMaster);
    EXPECT_EQ(state.slaveScale, 0.0f);
}

TEST_F(SpectrumPair, ACancelledLoadClearsTheMarksOnly) {
    auto state = loaded(1.0f);
    ASSERT_EQ(subtractSlave(*state), EditorRefusal::none);
    const float first = state->masterTrace.values[480];
    EXPECT_EQ(loadSlave(*state, std::nullopt), EditorRefusal::cancelled);
    EXPECT_EQ(state->differenceRange, 0.0f);
    EXPECT_EQ(state->masterTrace.values[480], first);
    EXPECT_EQ(state->slaveScale, 1.0f);
}

TEST_F(SpectrumPair, BothSpectraEndInTheScaleOfTheLargerRange) {
    auto smaller = loaded(1.0f);
    EXPECT_EQ(smaller->commonScale, 2.0f);
    EXPECT_EQ(smaller->slaveScale, 1.0f);
    EXPECT_FLOAT_EQ(span(smaller->masterTrace, 1024), 1.0f);
    EXPECT_FLOAT_EQ(span(smaller->slaveTrace, 1024), 0.5f);

    auto larger = loaded(4.0f);
    EXPECT_EQ(larger->commonScale, 4.0f);
    EXPECT_EQ(larger->slaveScale, 8.0f);
    EXPECT_FLOAT_EQ(span(larger->masterTrace, 1024), 0.5f);
    EXPECT_FLOAT_EQ(span(larger->slaveTrace, 1024), 1.0f);

    // A new A puts both into its own scale: B of range 1 against A of range 4.
    ASSERT_EQ(loadMaster(*smaller, write("a4.txt", lineOfRange(4.0f))), EditorRefusal::none);
    EXPECT_EQ(smaller->commonScale, 4.0f);
    EXPECT_FLOAT_EQ(span(smaller->masterTrace, 1024), 1.0f);
    EXPECT_FLOAT_EQ(span(smaller->slaveTrace, 1024), 0.25f);
    EXPECT_FLOAT_EQ(smaller->slaveScale, 2.0f);
}

TEST_F(SpectrumPair, AFlatMasterDropsTheSlaveWithoutNaN) {
    auto state = loaded(1.0f);
    ASSERT_EQ(loadMaster(*state, write("flat.txt", std::vector<float>(1024, 5.0f))),
              EditorRefusal::none);
    EXPECT_EQ(state->commonScale, 0.0f);
    EXPECT_EQ(state->slaveScale, 0.0f);
    EXPECT_TRUE(allFinite(state->masterTrace));
    EXPECT_TRUE(allFinite(state->slaveTrace));
    EXPECT_EQ(subtractSlave(*state), EditorRefusal::noMaster);
}

TEST_F(SpectrumPair, ExchangingTwiceRestoresTheState) {
    auto state = loaded(1.0f);
    state->masterSweep = {3000.0f, 4000.0f, 9500.0f, 1024};
    state->slaveSweep = {3100.0f, 4100.0f, 9400.0f, 1024};
    const EditorState before = *state;
    ASSERT_EQ(exchangeSpectra(*state), EditorRefusal::none);
    EXPECT_FLOAT_EQ(span(state->masterTrace, 1024), 1.0f) << "the old B at its own range";
    EXPECT_FLOAT_EQ(span(state->slaveTrace, 1024), 2.0f);
    EXPECT_EQ(state->commonScale, 1.0f);
    EXPECT_EQ(state->slaveScale, 2.0f);
    EXPECT_EQ(state->masterSweep.fieldMin, 3100.0f);
    EXPECT_EQ(state->slaveSweep.frequency, 9500.0f);

    ASSERT_EQ(exchangeSpectra(*state), EditorRefusal::none);
    EXPECT_EQ(state->commonScale, before.commonScale);
    EXPECT_EQ(state->slaveScale, before.slaveScale);
    EXPECT_EQ(state->masterSweep.fieldMin, 3000.0f);
    for (std::size_t i = 0; i < 1024; ++i) {
        ASSERT_FLOAT_EQ(state->masterTrace.values[i], before.masterTrace.values[i]) << i;
        ASSERT_FLOAT_EQ(state->slaveTrace.values[i], before.slaveTrace.values[i]) << i;
    }

    EditorState alone;
    EXPECT_EQ(exchangeSpectra(alone), EditorRefusal::noSlave);
}

TEST_F(SpectrumPair, IdenticalSpectraGiveNoDifferenceToStore) {
    auto state = std::make_unique<EditorState>();
    const std::string file = write("same.txt", lineOfRange(2.0f));
    ASSERT_EQ(loadMaster(*state, file), EditorRefusal::none);
    ASSERT_EQ(loadSlave(*state, file), EditorRefusal::none);
    ASSERT_EQ(subtractSlave(*state), EditorRefusal::none);
    EXPECT_EQ(state->differenceRange, 0.0f);
    EXPECT_EQ(storeDifference(*state, path("d.txt")), EditorRefusal::noDifference);
    EXPECT_FALSE(std::filesystem::exists(path("d.txt")));
}

TEST_F(SpectrumPair, TheDifferenceIsStoredUnnormalisedAndNeverOverAFile) {
    auto state = loaded(1.0f);
    state->bAmplitude = -0.5f;
    ASSERT_EQ(subtractSlave(*state), EditorRefusal::none);
    EXPECT_FLOAT_EQ(state->differenceTrace.values[472],
                    state->masterTrace.values[472] - 0.5f * state->slaveTrace.values[472]);
    EXPECT_GT(state->differenceRange, 0.0f);
    ASSERT_EQ(storeDifference(*state, path("d.txt")), EditorRefusal::none);
    EXPECT_EQ(std::filesystem::file_size(path("d.txt")), 1024u * 9u);
    EXPECT_EQ(storeDifference(*state, path("d.txt")), EditorRefusal::fileExists);
    EXPECT_EQ(storeDifference(*state, path("none/d.txt")), EditorRefusal::cannotStore);
}

TEST(AdjustSlave, EqualSweepsChangeOnlyTheEndPoints) {
    auto state = std::make_unique<EditorState>();
    for (int i = 1; i <= 1024; ++i) {
        state->slaveTrace.point(i) = std::sin(0.01f * static_cast<float>(i * i % 301));
    }
    state->masterSweep = {3000.0f, 4000.0f, 9500.0f, 1024};
    state->slaveSweep = state->masterSweep;
    const SpectrumTrace before = state->slaveTrace;
    ASSERT_EQ(adjustSlaveToMaster(*state), EditorRefusal::none);
    const SpectrumTrace& b = state->slaveTrace;
    for (int i = 2; i <= 1022; ++i) {
        ASSERT_NEAR(b.point(i), before.point(i), 2e-3f) << i;
    }
    EXPECT_EQ(b.point(1), b.point(2));
    EXPECT_EQ(b.point(1023), b.point(1022));
    EXPECT_EQ(b.point(1024), b.point(1022));
}

TEST(AdjustSlave, DoubleSlaveFrequencyHalvesTheSlaveAxis) {
    auto state = std::make_unique<EditorState>();
    for (int i = 1; i <= 1024; ++i) {
        state->slaveTrace.point(i) = static_cast<float>(i);
    }
    state->masterSweep = {0.0f, 1023.0f, 9500.0f, 1024};
    state->slaveSweep = {0.0f, 1023.0f, 19000.0f, 1024};
    ASSERT_EQ(adjustSlaveToMaster(*state), EditorRefusal::none);
    const SpectrumTrace& b = state->slaveTrace;
    for (int i = 2; i <= 512; ++i) {
        ASSERT_EQ(b.point(i), static_cast<float>(2 * i - 1)) << i;
    }
    EXPECT_EQ(b.point(1), 3.0f);
    for (int i = 513; i <= 1024; ++i) {
        ASSERT_EQ(b.point(i), 1023.0f) << i;
    }
    EXPECT_EQ(state->slaveSweep.frequency, 9500.0f);
    EXPECT_EQ(state->slaveSweep.fieldMax, 1023.0f);
}

TEST(AdjustSlave, UnusableSweepsAndFarAxesAreRefused) {
    struct Case {
        SweepSettings master;
        SweepSettings slave;
        EditorRefusal refusal;
    };
    const Case cases[] = {
        {{3000, 4000, 0, 1024}, {3000, 4000, 9500, 1024}, EditorRefusal::sweepsNotUsable},
        {{3000, 4000, 9500, 1024}, {3000, 3000, 9500, 1024}, EditorRefusal::sweepsNotUsable},
        {{3000, 4000, 9500, 1024}, {4000, 3000, 9500, 1024}, EditorRefusal::sweepsNotUsable},
        {{3000, 4000, 9500, 1024}, {3000, 4000, -9500, 1024}, EditorRefusal::sweepsNotUsable},
        // Far above the master axis: the first computed point would lie beyond point 1024.
        {{3000, 4000, 9500, 1024}, {9000, 9500, 9500, 1024}, EditorRefusal::noOverlap},
        // Far below it: the last computed point would lie before point 1.
        {{3000, 4000, 9500, 1024}, {100, 200, 9500, 1024}, EditorRefusal::noOverlap},
        // At a thousand times the frequency the slave axis shrinks far below the master's.
        {{3000, 4000, 9500, 1024}, {3000, 4000, 9.5e6f, 1024}, EditorRefusal::noOverlap},
        // Scaled in double the axis stays finite, far above the master's.
        {{3000, 4000, 9500, 1024}, {3e37f, 3.3e38f, 1e-30f, 1024}, EditorRefusal::noOverlap},
    };
    for (const Case& c : cases) {
        auto state = std::make_unique<EditorState>();
        state->slaveTrace.values.fill(0.5f);
        state->masterSweep = c.master;
        state->slaveSweep = c.slave;
        EXPECT_EQ(adjustSlaveToMaster(*state), c.refusal) << c.slave.fieldMin;
        EXPECT_EQ(state->slaveTrace.values[0], 0.5f);
        EXPECT_EQ(state->slaveSweep.fieldMin, c.slave.fieldMin);
    }
}

TEST(AdjustSlave, AnAxisJustReachingTheMasterFillsFromOnePoint) {
    auto state = std::make_unique<EditorState>();
    state->slaveTrace.values.fill(0.25f);
    state->masterSweep = {3000.0f, 4023.0f, 9500.0f, 1024};
    // The slave axis begins at the master's last point but one.
    state->slaveSweep = {4021.0f, 5044.0f, 9500.0f, 1024};
    ASSERT_EQ(adjustSlaveToMaster(*state), EditorRefusal::none);
    EXPECT_TRUE(std::all_of(state->slaveTrace.values.begin(), state->slaveTrace.values.end(),
                            [](float v) { return v == 0.25f; }));
}

TEST_F(SpectrumFiles, ExtremeRangesStayFiniteOrAreRefused) {
    auto state = std::make_unique<EditorState>();
    ASSERT_EQ(loadMaster(*state, write("a.txt", {3.0f, 1.0f, 2.0f})), EditorRefusal::none);
    const EditorState before = *state;
    // B's scale, the square of its range over A's, leaves single precision: refused, and
    // nothing changes (an exchange would otherwise zero both spectra for good).
    EXPECT_EQ(loadSlave(*state, write("b.txt", {1.8e30f, 1.0f, 5.0f})), EditorRefusal::outOfRange);
    EXPECT_EQ(state->slaveScale, 0.0f);
    EXPECT_EQ(state->masterTrace.values, before.masterTrace.values);
    EXPECT_EQ(state->commonScale, before.commonScale);

    // Far apart but within single precision: two exchanges restore both spectra.
    ASSERT_EQ(loadSlave(*state, write("c.txt", {1.0e15f, 1.0f, 5.0f})), EditorRefusal::none);
    const EditorState loaded = *state;
    ASSERT_EQ(exchangeSpectra(*state), EditorRefusal::none);
    EXPECT_NE(state->masterTrace.values[1], 0.0f);
    ASSERT_EQ(exchangeSpectra(*state), EditorRefusal::none);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(state->masterTrace.point(i), loaded.masterTrace.point(i),
                    1e-6f * std::fabs(loaded.masterTrace.point(i)) + 1e-30f);
        EXPECT_NEAR(state->slaveTrace.point(i), loaded.slaveTrace.point(i), 1e-6f);
    }

    // The integral of a master near the single-precision limit goes beyond it: refused.
    std::vector<float> huge(1024);
    for (std::size_t i = 0; i < huge.size(); ++i) {
        huge[i] = i < 512 ? 3.0e38f : 0.0f;
    }
    auto big = std::make_unique<EditorState>();
    ASSERT_EQ(loadMaster(*big, write("huge.txt", huge)), EditorRefusal::none);
    EXPECT_EQ(integrateSpectrum(*big), EditorRefusal::outOfRange);
    EXPECT_EQ(big->integralRange, 0.0f);
    for (const float v : big->integralTrace.values) {
        ASSERT_TRUE(std::isfinite(v));
    }
}

TEST(GReadOut, TheFieldIsComputedInDoubleAndNoFiniteGGivesNone) {
    EditorState state;
    state.masterSweep = {-1e38f, 1e38f, 9500.0f, 1024};
    EXPECT_FALSE(gValueAt(state, 513));  // the field there is 0
    const auto high = gValueAt(state, 1000);
    ASSERT_TRUE(high);
    const double field = -1e38 + 2e38 * 999.0 / 1024.0;
    EXPECT_NEAR(*high / (0.714484 * 9500.0 / field), 1.0, 1e-5);
    state.masterSweep = {1e-44f, 2e-44f, 9500.0f, 1024};
    EXPECT_FALSE(gValueAt(state, 1)) << "g beyond single precision";
}

}  // namespace
}  // namespace epr::editor
