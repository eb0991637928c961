#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "importers/measured_spectrum.hpp"
#include "importers/text_table_reader.hpp"
#include "tests/importers/importer_files.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::importers {
namespace {

using testing::measuredFile;

struct MeasuredCase {
    const char* file;  // the file the reader is given
    const char* twin;  // the text file of the same spectrum: field, intensity
    const char* format;
    int points;
    double firstGauss;
    double lastGauss;
    double frequencyMHz;
    double frequencyRounding;  // the last digit of the frequency in the table of the data folder
};

class MeasuredFiles : public ::testing::TestWithParam<MeasuredCase> {};

TEST_P(MeasuredFiles, ReadWithAxisFrequencyAndTheValuesOfTheirTextTwin) {
    const MeasuredCase& c = GetParam();
    const ImportResult result = readMeasuredSpectrum(measuredFile(c.file));
    ASSERT_TRUE(result.spectrum) << result.reason;
    const MeasuredSpectrum& spectrum = *result.spectrum;
    EXPECT_EQ(spectrum.format, c.format);
    ASSERT_EQ(spectrum.values.size(), static_cast<std::size_t>(c.points));
    ASSERT_TRUE(spectrum.axis);
    EXPECT_EQ(spectrum.axis->points, c.points);
    EXPECT_NEAR(spectrum.axis->firstGauss, c.firstGauss, 0.05);
    EXPECT_NEAR(spectrum.axis->lastGauss, c.lastGauss, 0.05);
    ASSERT_TRUE(spectrum.frequencyMHz);
    EXPECT_NEAR(*spectrum.frequencyMHz, c.frequencyMHz, c.frequencyRounding / 2);
    EXPECT_FALSE(spectrum.headLines.empty());

    const ImportResult twin = readMeasuredSpectrum(measuredFile(c.twin));
    ASSERT_TRUE(twin.spectrum) << twin.reason;
    EXPECT_EQ(twin.spectrum->format, "text field/intensity");
    ASSERT_EQ(twin.spectrum->values.size(), spectrum.values.size());
    for (std::size_t i = 0; i < spectrum.values.size(); ++i) {
        const double expected = twin.spectrum->values[i];
        // The twin holds nine significant digits.
        ASSERT_NEAR(spectrum.values[i], expected, 1e-8 * std::fabs(expected) + 1e-12) << i;
    }
    // The twin's field column is the same axis.
    EXPECT_NEAR(twin.spectrum->axis->firstGauss, spectrum.axis->firstGauss, 1e-3);
    EXPECT_NEAR(twin.spectrum->axis->lastGauss, spectrum.axis->lastGauss, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    RepositoryData, MeasuredFiles,
    ::testing::Values(
        MeasuredCase{"strong1.dsc", "strong1.txt", "BES3T", 1024, 3375.0, 3425.0, 9586.67, 0.01},
        MeasuredCase{"99090211.dta", "99090211.txt", "BES3T", 1024, 3230.0, 3730.0, 9809.63, 0.01},
        MeasuredCase{"cwX_narrow.DSC", "cwX_narrow.txt", "BES3T", 1024, 3280.0, 3480.0, 9487.07,
                     0.01},
        MeasuredCase{"bes3tint.dsc", "bes3tint.txt", "BES3T", 1024, 200.0, 14200.0, 34277.3, 0.1},
        MeasuredCase{"100416_wt60min.par", "100416_wt60min.txt", "ESP", 1024, 2999.9, 3999.9,
                     9474.27, 0.01},
        MeasuredCase{"SAMPLE2.SPC", "SAMPLE2.txt", "ESP", 2048, 2299.8, 4299.8, 9243.89, 0.01}),
    [](const auto& test) {
        std::string name = test.param.file;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST(MeasuredFilePairs, AreFoundWhateverTheCaseOfTheirExtensions) {
    const epr::testing::ScratchFolder folder;
    std::filesystem::copy_file(measuredFile("strong1.dsc"), folder.path() / "strong1.Dsc");
    std::filesystem::copy_file(measuredFile("strong1.dta"), folder.path() / "strong1.DTA");
    std::filesystem::copy_file(measuredFile("SAMPLE2.PAR"), folder.path() / "sample2.par");
    std::filesystem::copy_file(measuredFile("SAMPLE2.SPC"), folder.path() / "sample2.Spc");
    for (const char* name : {"strong1.Dsc", "strong1.DTA", "sample2.par", "sample2.Spc"}) {
        const ImportResult result = readMeasuredSpectrum(folder.path() / name);
        EXPECT_TRUE(result.spectrum) << name << ": " << result.reason;
    }
}

}  // namespace
}  // namespace epr::importers
