#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "importers/measured_spectrum.hpp"
#include "importers/text_table_reader.hpp"
#include "tests/importers/importer_files.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::importers {
namespace {

TextReadOptions inColumn(int column) {
    TextReadOptions options;
    options.column = column;
    return options;
}
TextReadOptions inMillitesla() {
    TextReadOptions options;
    options.fieldUnit = FieldUnit::millitesla;
    return options;
}
TextReadOptions skipping(int lines) {
    TextReadOptions options;
    options.skipLines = lines;
    return options;
}

struct TableCase {
    const char* name;
    std::string text;
    TextReadOptions options;
    std::vector<double> values;
    std::optional<std::pair<double, double>> axis;  // first and last field in gauss
};

class TextTables : public ::testing::TestWithParam<TableCase> {};

TEST_P(TextTables, GiveTheIntensityColumnAndTheFieldAxis) {
    const TableCase& c = GetParam();
    const ImportResult result = readTextTable(c.text, c.options);
    ASSERT_TRUE(result.spectrum) << result.reason;
    EXPECT_EQ(result.spectrum->values, c.values);
    ASSERT_EQ(result.spectrum->axis.has_value(), c.axis.has_value());
    if (c.axis) {
        EXPECT_DOUBLE_EQ(result.spectrum->axis->firstGauss, c.axis->first);
        EXPECT_DOUBLE_EQ(result.spectrum->axis->lastGauss, c.axis->second);
        EXPECT_EQ(result.spectrum->axis->points, static_cast<int>(c.values.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, TextTables,
    ::testing::Values(
        TableCase{"DecimalCommaSemicolons",
                  "Field [G];Intensity\r\n3300,5;-1,25\r\n3301,5;2,5\r\n3302,5;0,125\r\n",
                  {},
                  {-1.25, 2.5, 0.125},
                  std::pair{3300.5, 3302.5}},
        TableCase{"DecimalCommaTabs",
                  "3300,0\t1,5\n3310,0\t-2\n",
                  {},
                  {1.5, -2.0},
                  std::pair{3300.0, 3310.0}},
        TableCase{"CommaSeparatedWithPoints",
                  "B,I\n330.0,1e3\n331.0,-2.5E2\n",
                  {},
                  {1000.0, -250.0},
                  std::pair{330.0, 331.0}},
        TableCase{"CommaSeparatedWholeNumbers",
                  "3300,12\n3301,-4\n3302,7\n",
                  {},
                  {12.0, -4.0, 7.0},
                  std::pair{3300.0, 3302.0}},
        TableCase{"MilliteslaNamedInTheHeading",
                  "# sweep\n# field/mT  intensity\n 340.0  1\n 339.5  2\n 339.0  3\n",
                  {},
                  {1.0, 2.0, 3.0},
                  std::pair{3400.0, 3390.0}},
        TableCase{"MilliteslaChosen",
                  "340 1\n341 2\n",
                  inMillitesla(),
                  {1.0, 2.0},
                  std::pair{3400.0, 3410.0}},
        TableCase{"ChosenThirdColumnTrailingTextEndsTheData",
                  "3300 1 10\n3301 2 20\n\n3302 3 30\nend of data\n",
                  inColumn(3),
                  {10.0, 20.0, 30.0},
                  std::pair{3300.0, 3302.0}},
        TableCase{"PointNumbersAreNoFieldAxis",
                  "1\t0.5\n2\t0.25\n3\t-1\n",
                  {},
                  {0.5, 0.25, -1.0},
                  std::nullopt},
        TableCase{"ChosenColumnWithoutFieldAxis",
                  "5 1\n2 2\n7 3\n",
                  inColumn(2),
                  {1.0, 2.0, 3.0},
                  std::nullopt},
        TableCase{"UnitOfAMultiWordHeadingInParentheses",
                  "Magnetic Field (mT) Intensity\n330 1\n331 2\n",
                  {},
                  {1.0, 2.0},
                  std::pair{3300.0, 3310.0}},
        TableCase{"UnitFromTheHeadingNotTheCommentAboveIt",
                  "# modulation 0.1 mT\nField [G]\tIntensity\n3300 1\n3301 2\n",
                  {},
                  {1.0, 2.0},
                  std::pair{3300.0, 3301.0}},
        TableCase{"HeadingAboveARuleAndARuleAfterTheData",
                  "Field [mT]  Intensity\n----------  ---------\n330 1\n331 2\n-----\n",
                  {},
                  {1.0, 2.0},
                  std::pair{3300.0, 3310.0}},
        TableCase{"IndexThenFieldThenIntensityWithHeading",
                  "Index\tField [mT]\tIntensity\n0\t330\t1\n1\t331\t2\n2\t332\t3\n",
                  {},
                  {1.0, 2.0, 3.0},
                  std::pair{3300.0, 3320.0}},
        TableCase{"SkippedHeadingThatLooksLikeNumbers",
                  "2\n1024\n3300 1\n3301 2\n",
                  skipping(2),
                  {1.0, 2.0},
                  std::pair{3300.0, 3301.0}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(TextTableRefusals, LeaveOneValuePerLineToTheSuiteReader) {
    struct Case {
        std::string text;
        TextReadOptions options;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {" 0.1000\r\n-0.2000\r\n 0.3000\r\n", {}, std::string(kOneValuePerLine)},
        {"heading\n1\n2\n3", {}, std::string(kOneValuePerLine)},
        {"3300 1\n3301\n3302 3\n", {}, "text: not every line has a second number"},
        {"3300 1\n3299 2\n3302 3\n", {}, "text: the first column does not rise or fall steadily"},
        {"3300 1\n3301 2\n", inColumn(3), "text: line 1 has no column 3"},
        {"no numbers here\n", {}, "text: no line of numbers"},
    };
    for (const Case& c : cases) {
        const ImportResult result = readTextTable(c.text, c.options);
        EXPECT_FALSE(result.spectrum) << c.text;
        EXPECT_EQ(result.reason.substr(0, c.reason.size()), c.reason) << result.reason;
    }
}

TEST(TextTableRefusals, SayWhyATableIsNoFieldSweep) {
    struct Case {
        std::string text;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"3300 1\n3301 2\n3302 " + std::string(5000, '0') + "3\n3303 4\n",
         "text: line 3 is longer than 4096 characters"},
        {"3300 1\n3301 2\n3302 1e39\n", "text: line 3 is not a row of numbers"},
        {"Frequency [MHz]\tIntensity\n10\t1\n11\t2\n", "text: column 1 is a frequency"},
        {"g\tIntensity\n2.01\t1\n2.00\t2\n", "text: column 1 is a g-value (heading 'g')"},
        {"1 1\n10 2\n100 3\n1000 4\n", "text: column 1 (1 ... 1000 G) is far from evenly spaced"},
    };
    for (const Case& c : cases) {
        const ImportResult result = readTextTable(c.text);
        EXPECT_FALSE(result.spectrum) << c.reason;
        EXPECT_EQ(result.kind, FileKind::table) << "final: never read as one value per line";
        EXPECT_EQ(result.reason.substr(0, c.reason.size()), c.reason) << result.reason;
    }
}

TEST(TextTableFiles, KeepTheirFirstLinesAndAreChosenByContent) {
    const epr::testing::ScratchFolder folder;
    std::string text = "Spectrometer export\nField\tIntensity\n";
    for (int i = 0; i < 20; ++i) {
        text += std::to_string(3300 + i) + "\t" + std::to_string(i * i) + "\n";
    }
    testing::writeFile(folder.path() / "export.asc", text);
    const ImportResult result = readMeasuredSpectrum(folder.path() / "export.asc");
    ASSERT_TRUE(result.spectrum) << result.reason;
    EXPECT_EQ(result.spectrum->format, "text field/intensity");
    ASSERT_EQ(result.spectrum->headLines.size(), kHeadLineCount);
    EXPECT_EQ(result.spectrum->headLines[0], "Spectrometer export");
    EXPECT_EQ(result.spectrum->headLines[2], "3300\t0");
    EXPECT_EQ(result.spectrum->values.size(), 20u);
    EXPECT_EQ(readMeasuredSpectrum(folder.path() / "absent.txt").reason,
              "absent.txt cannot be opened");
}

}  // namespace
}  // namespace epr::importers
