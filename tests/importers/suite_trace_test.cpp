#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "converter/convert_to_1024.hpp"
#include "importers/suite_trace.hpp"
#include "numerics/resampling.hpp"
#include "shell/spectrum_file.hpp"
#include "tests/importers/importer_files.hpp"

namespace epr::importers {
namespace {

std::vector<double> ripple(int points, double offset, double height) {
    std::vector<double> values;
    for (int i = 0; i < points; ++i) {
        values.push_back(offset + height * std::sin(0.01 * i * (1 + i % 5)));
    }
    return values;
}

MeasuredSpectrum spectrumOf(std::vector<double> values) {
    MeasuredSpectrum spectrum;
    spectrum.values = std::move(values);
    return spectrum;
}

// The converter's own conversion of the same values, read as its master file would give them.
std::vector<float> convertedByTheConverter(const std::vector<double>& values) {
    auto state = std::make_unique<converter::ConverterState>();
    state->rawCount = static_cast<int>(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        state->rawValues[i] = static_cast<float>(values[i] - values[0]);
    }
    state->rawRange = normaliseTrace(std::span(state->rawValues).first(values.size()));
    EXPECT_EQ(converter::convertTo1024(*state), converter::ConverterRefusal::none);
    return {state->convertedTrace.values.begin(), state->convertedTrace.values.end()};
}

TEST(ConvertSpectrum, GivesTheConvertersTraceForEveryCountRule) {
    // Up from fewer, exactly 1024, down through a power of two, and a measured file of 2048.
    std::vector<std::vector<double>> inputs = {ripple(300, 5.0, 2.0), ripple(1024, -3.0, 1.0),
                                               ripple(3000, 1.0e4, 250.0)};
    const ImportResult sample = readMeasuredSpectrum(testing::measuredFile("SAMPLE2.SPC"));
    ASSERT_TRUE(sample.spectrum) << sample.reason;
    inputs.push_back(sample.spectrum->values);
    for (const auto& values : inputs) {
        const ConvertedSpectrum converted = convertSpectrum(spectrumOf(values));
        ASSERT_TRUE(converted.reason.empty()) << converted.reason;
        const std::vector<float> expected = convertedByTheConverter(values);
        ASSERT_EQ(converted.values.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_NEAR(converted.values[i], expected[i], 2e-6) << values.size() << " at " << i;
        }
        EXPECT_EQ(converted.sourcePoints, static_cast<int>(values.size()));
        EXPECT_EQ(converted.text, spectrumFileText(converted.values));
    }
}

TEST(ConvertSpectrum, WritesTheFileWithItsAxisAndFrequency) {
    ConvertOptions options;
    options.points = 500;
    const ConvertedSpectrum converted =
        convertSpectrumFile(testing::measuredFile("strong1.dsc"), options);
    ASSERT_TRUE(converted.reason.empty()) << converted.reason;
    EXPECT_EQ(converted.values.size(), 500u);
    EXPECT_EQ(converted.text.size(), 500u * 9u);
    EXPECT_EQ(converted.values.front(), 0.0f) << "the first value's offset removed";
    const auto [low, high] = std::minmax_element(converted.values.begin(), converted.values.end());
    EXPECT_FLOAT_EQ(*high - *low, 1.0f);
    EXPECT_EQ(converted.sourcePoints, 1024);
    ASSERT_TRUE(converted.axis && converted.frequencyMHz);
    EXPECT_DOUBLE_EQ(converted.axis->firstGauss, 3375.0);
    EXPECT_EQ(converted.format, "BES3T");
}

TEST(ConvertSpectrum, StaysFiniteForTheLargestValuesAndRefusesTooFewPoints) {
    std::vector<double> huge = ripple(64, 0.0, 1.0);
    for (double& v : huge) {
        v *= std::numeric_limits<double>::max();
    }
    const ConvertedSpectrum converted = convertSpectrum(spectrumOf(huge), 128);
    ASSERT_EQ(converted.values.size(), 128u) << converted.reason;
    EXPECT_TRUE(std::all_of(converted.values.begin(), converted.values.end(),
                            [](float v) { return std::isfinite(v); }));
    EXPECT_TRUE(std::isfinite(converted.amplitude));

    EXPECT_EQ(convertSpectrum(spectrumOf(ripple(19, 0.0, 1.0))).reason,
              "the file holds 19 values, fewer than the 20 a conversion needs");
    EXPECT_FALSE(convertSpectrum(spectrumOf(ripple(100, 0.0, 1.0)), 1).reason.empty());
    EXPECT_EQ(convertSpectrumFile(testing::measuredFile("strong1.txt"), {}).values.size(), 1024u);
}

TEST(SuiteTraceValues, BringMorePointsDownAndKeepFewer) {
    const std::vector<double> many = ripple(2048, 100.0, 3.0);
    const SuiteValues reduced = suiteTraceValues(many);
    ASSERT_EQ(reduced.values.size(), 1024u) << reduced.reason;
    std::vector<float> expected(many.begin(), many.end());
    std::vector<float> scratch(expected.size());
    ASSERT_TRUE(numerics::resampleLinear(expected, 2048, 1024, scratch));
    for (std::size_t i = 0; i < 1024; ++i) {
        ASSERT_NEAR(reduced.values[i], expected[i], 1e-4) << i;
    }
    const std::vector<double> few = ripple(700, 0.0, 1.0);
    const SuiteValues kept = suiteTraceValues(few);
    ASSERT_EQ(kept.values.size(), 700u);
    EXPECT_EQ(kept.values[699], static_cast<float>(few[699])) << "as stored";
}

TEST(SuiteTraceValues, RefuseWhatSinglePrecisionCannotHold) {
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    EXPECT_EQ(suiteTraceValues(std::vector<double>{1.0, 2.0 * kFloatMax, 3.0}).reason,
              "value 2 lies beyond single precision");
    EXPECT_EQ(suiteTraceValues(std::vector<double>{-0.9 * kFloatMax, 0.9 * kFloatMax}).reason,
              "the values span more than single precision holds");
    EXPECT_EQ(suiteTraceValues(std::vector<double>{}).reason, "no values");
}

}  // namespace
}  // namespace epr::importers
