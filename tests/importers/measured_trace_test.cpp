#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "importers/measured_trace.hpp"
#include "shell/spectrum_file.hpp"
#include "tests/importers/importer_files.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::importers {
namespace {

using testing::measuredFile;
using testing::writeFile;

// The intensities of a text twin (field, intensity per line) taken as an experimental spectrum.
std::unique_ptr<SpectrumTrace> twinTrace(const std::string& twin) {
    std::ifstream in(measuredFile(twin));
    SpectrumReading reading;
    double field = 0.0;
    double intensity = 0.0;
    while (in >> field >> intensity) {
        reading.values.push_back(static_cast<float>(intensity));
    }
    auto trace = std::make_unique<SpectrumTrace>();
    int count = 0;
    EXPECT_EQ(acceptExperimentalSpectrum(reading, *trace, count), SpectrumRefusal::none);
    return trace;
}

struct LoadCase {
    const char* file;
    int pointCount;
    double firstGauss;
    double lastGauss;
    double frequencyMHz;
    const char* twin;  // nothing: no comparison of the values
};

TEST(MeasuredTrace, EveryFormatLoadsItsIntensitiesWithItsSweep) {
    const LoadCase cases[] = {
        {"strong1.dsc", 1024, 3375.0, 3425.0, 9586.67, "strong1.txt"},
        // The field/intensity twin: its second column, not a ramp of its fields.
        {"strong1.txt", 1024, 3375.0, 3425.0, 0.0, "strong1.txt"},
        {"100416_wt60min.par", 1024, 2999.88, 3999.88, 9474.27, "100416_wt60min.txt"},
        // 2048 points brought to the trace's 1024; the axis keeps its ends.
        {"SAMPLE2.SPC", 1024, 2299.76, 4299.76, 9243.89, nullptr},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.file);
        auto trace = std::make_unique<SpectrumTrace>();
        int pointCount = 0;
        const MeasuredLoad load =
            loadMeasuredSpectrumFile(measuredFile(c.file), *trace, pointCount);
        ASSERT_TRUE(load.accepted()) << load.refusal;
        EXPECT_EQ(pointCount, c.pointCount);
        ASSERT_TRUE(load.sweep.axis);
        EXPECT_NEAR(load.sweep.axis->firstGauss, c.firstGauss, 0.01);
        EXPECT_NEAR(load.sweep.axis->lastGauss, c.lastGauss, 0.01);
        EXPECT_EQ(load.sweep.frequencyMHz.has_value(), c.frequencyMHz > 0.0);
        if (c.frequencyMHz > 0.0) {
            EXPECT_NEAR(*load.sweep.frequencyMHz, c.frequencyMHz, 0.01);
        }
        EXPECT_EQ(trace->point(1), 0.0f);
        const auto [low, high] =
            std::minmax_element(trace->values.begin(), trace->values.begin() + pointCount);
        EXPECT_NEAR(*high - *low, 1.0f, 1e-6f);
        if (c.twin != nullptr) {
            const auto twin = twinTrace(c.twin);
            for (int i = 1; i <= pointCount; ++i) {
                ASSERT_NEAR(trace->point(i), twin->point(i), 1e-6f) << i;
            }
        }
    }
}

TEST(MeasuredTrace, TextTheReadersDoNotTakeIsReadAsItAlwaysWas) {
    epr::testing::ScratchFolder folder;
    std::string thirty;
    for (int i = 0; i < 30; ++i) {
        thirty += std::to_string((i * 7) % 11) + "\n";
    }
    const std::string cases[] = {
        thirty + "end\n1\n2\n",        // one value per line: 30 values, then the bad line
        "Field Intensity\n" + thirty,  // a heading before one value per line: refused
        "5 1\n3 2\n4 0\n9 4\n7 1\n",   // a first column that is no axis: its first numbers
        "1,5\n2,5\n",                  // too few values
    };
    int index = 0;
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 20));
        const auto path = folder.path() / ("case" + std::to_string(index++) + ".txt");
        writeFile(path, text);
        auto today = std::make_unique<SpectrumTrace>();
        auto now = std::make_unique<SpectrumTrace>();
        int todayCount = 7;
        int nowCount = 7;
        const SpectrumRefusal refusal = loadSpectrumFile(path, *today, todayCount);
        const MeasuredLoad load = loadMeasuredSpectrumFile(path, *now, nowCount);
        EXPECT_EQ(load.accepted(), refusal == SpectrumRefusal::none);
        EXPECT_EQ(nowCount, todayCount);
        EXPECT_EQ(now->values, today->values);
        EXPECT_EQ(now->amplitude, today->amplitude);
        EXPECT_TRUE(load.sweep.empty());
    }
}

TEST(MeasuredTrace, AFallingFieldIsTurnedRoundWithItsValues) {
    epr::testing::ScratchFolder folder;
    const auto path = folder.path() / "falling.txt";
    writeFile(path, "Field [mT]\tIntensity\n350,0\t4\n349,5\t6\n349,0\t5\n348,5\t3\n");
    auto trace = std::make_unique<SpectrumTrace>();
    int pointCount = 0;
    const MeasuredLoad load = loadMeasuredSpectrumFile(path, *trace, pointCount);
    ASSERT_TRUE(load.accepted()) << load.refusal;
    ASSERT_TRUE(load.sweep.axis);
    EXPECT_DOUBLE_EQ(load.sweep.axis->firstGauss, 3485.0);
    EXPECT_DOUBLE_EQ(load.sweep.axis->lastGauss, 3500.0);
    // 3, 5, 6, 4 in rising field: offset 3 removed, divided by the peak-to-peak 3.
    ASSERT_EQ(pointCount, 4);
    EXPECT_FLOAT_EQ(trace->point(2), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(trace->point(3), 1.0f);
    EXPECT_FLOAT_EQ(trace->point(4), 1.0f / 3.0f);
}

TEST(MeasuredTrace, ARefusedSpectrometerFileChangesNothingAndSaysWhy) {
    epr::testing::ScratchFolder folder;
    std::filesystem::copy_file(measuredFile("strong1.dsc"), folder.path() / "alone.dsc");
    auto trace = std::make_unique<SpectrumTrace>();
    trace->values[0] = 0.25f;
    int pointCount = 500;
    const MeasuredLoad load =
        loadMeasuredSpectrumFile(folder.path() / "alone.dsc", *trace, pointCount);
    EXPECT_FALSE(load.accepted());
    EXPECT_NE(load.refusal.find("BES3T"), std::string::npos) << load.refusal;
    EXPECT_EQ(pointCount, 500);
    EXPECT_EQ(trace->values[0], 0.25f);
}

}  // namespace
}  // namespace epr::importers
