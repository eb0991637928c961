#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include "converter/convert_to_1024.hpp"
#include "converter/master_file.hpp"
#include "numerics/resampling.hpp"
#include "tests/support/measured_data.hpp"

namespace epr::converter {
namespace {

struct MeasuredFile {
    const char* name;
    int points;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const MeasuredFile& file, std::ostream* out) {
    *out << file.name;
}

class MeasuredSpectra : public ::testing::TestWithParam<MeasuredFile> {
  protected:
    void SetUp() override { ASSERT_TRUE(epr::testing::measuredFileIsPresent(textFile())); }
    std::string textFile() const { return std::string(GetParam().name) + ".txt"; }
    std::unique_ptr<ConverterState> read(bool twoColumn) const {
        auto state = std::make_unique<ConverterState>();
        state->twoColumn = twoColumn ? -1 : 0;
        const std::string path = epr::testing::measuredPath(textFile());
        EXPECT_EQ(readMasterHead(*state, path), ConverterRefusal::none) << path;
        EXPECT_EQ(readMasterValues(*state), ConverterRefusal::none);
        return state;
    }
};

TEST_P(MeasuredSpectra, ConvertToSensibleTracesOfRangeOne) {
    auto state = read(true);
    ASSERT_EQ(state->rawCount, GetParam().points);
    EXPECT_GT(state->rawRange, 0.0f);
    const float last = state->rawValues[static_cast<std::size_t>(state->rawCount - 1)];
    // The peak-to-peak the converted trace has before its renormalisation.
    auto copy = std::make_unique<ConverterState>(*state);
    if (copy->rawCount == 2048) {
        ASSERT_TRUE(numerics::resampleLinear(copy->rawValues, 2048, 1024, copy->resampleScratch));
    }
    const auto [lowBefore, highBefore] =
        std::minmax_element(copy->rawValues.begin(), copy->rawValues.begin() + 1024);
    const float peakToPeak = *highBefore - *lowBefore;

    ASSERT_EQ(convertTo1024(*state), ConverterRefusal::none);
    const auto& y = state->convertedTrace.values;
    ASSERT_TRUE(std::all_of(y.begin(), y.end(), [](float v) { return std::isfinite(v); }));
    const auto [low, high] = std::minmax_element(y.begin(), y.end());
    EXPECT_FLOAT_EQ(*high - *low, 1.0f);
    EXPECT_EQ(y[0], 0.0f) << "the first value is the offset";
    EXPECT_FLOAT_EQ(y[1023], last / peakToPeak) << "the last point is input point n";
    EXPECT_EQ(state->amplitudeFactor, state->rawRange);
}

TEST_P(MeasuredSpectra, OneColumnModeReadsTheRisingFieldAxis) {
    auto state = read(false);
    ASSERT_EQ(state->rawCount, GetParam().points);
    ASSERT_EQ(convertTo1024(*state), ConverterRefusal::none);
    const auto& y = state->convertedTrace.values;
    EXPECT_TRUE(std::is_sorted(y.begin(), y.end()));
    EXPECT_EQ(y[0], 0.0f);
    EXPECT_FLOAT_EQ(y[1023], 1.0f);
}

// Case names start with a letter: a name of digits only (File_99090211) would read as an index.
INSTANTIATE_TEST_SUITE_P(Spectrometer, MeasuredSpectra,
                         ::testing::Values(MeasuredFile{"strong1", 1024},
                                           MeasuredFile{"99090211", 1024},
                                           MeasuredFile{"100416_wt60min", 1024},
                                           MeasuredFile{"SAMPLE2", 2048},
                                           MeasuredFile{"bes3tint", 1024}),
                         [](const auto& test) { return "File_" + std::string(test.param.name); });

}  // namespace
}  // namespace epr::converter
