// --out-xy of the programs with more than a simulated and a measured trace, read back against
// their kernels and the field axis: Dunmerrow's two modes and two measured files, Fallowmere's
// converted and derived traces on the master file's field axis (point numbers for a text file),
// Hobbelin's A, B and difference on the MASTER sweep; a measured file on a sweep of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "converter/conversion_commands.hpp"
#include "converter/derived_traces.hpp"
#include "converter/master_file.hpp"
#include "editor/spectrum_pair.hpp"
#include "importers/measured_trace.hpp"
#include "integerspin/doublet_simulation.hpp"
#include "tests/support/batch_process.hpp"
#include "tests/support/measured_data.hpp"

namespace epr {
namespace {

// What the file must hold: the axis (point i at first + (i - 1) (last - first) / (points - 1))
// and each column's values; a shorter column has empty cells below its end.
struct ExpectedColumns {
    std::string heading;
    double first = 0.0;
    double last = 0.0;
    int points = 0;
    double fieldTolerance = 1e-3;
    std::vector<std::vector<float>> columns;
};

struct XyCase {
    const char* name;
    std::string arguments;  // run in the test's folder, which holds the files `setUp` wrote
    std::function<ExpectedColumns(const std::filesystem::path& folder)> expected;
};

std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
        parts.push_back(line.substr(start, tab - start));
    }
    parts.push_back(line.substr(start));
    return parts;
}

std::vector<float> values(const SpectrumTrace& trace, int count) {
    const auto span = trace.first(count);
    return {span.begin(), span.end()};
}

std::string oneValuePerLine(int count, double frequency) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += std::to_string(std::sin(i * frequency)) + "\n";
    }
    return text;
}

// Dunmerrow: the shared count is the last file's (500); the parallel file's trace ends at 300.
ExpectedColumns dunmerrowColumns(const std::filesystem::path& folder) {
    auto p = std::make_unique<integerspin::DoubletParameters>();
    p->sweep.fieldMax = 3000.0f;
    p->sweep.pointCount = 500;
    integerspin::simulateDoubletDualMode(*p, p->parallelTrace, p->normalTrace);
    auto parallel = std::make_unique<SpectrumTrace>();
    auto normal = std::make_unique<SpectrumTrace>();
    int count = 0;
    importers::loadMeasuredSpectrumFile(folder / "parallel.txt", *parallel, count);
    importers::loadMeasuredSpectrumFile(folder / "normal.txt", *normal, count);
    return {"field_G\tsimulated_parallel\tsimulated_normal\tmeasured_parallel\tmeasured_normal",
            0.0,
            3000.0,
            500,
            1e-3,
            {values(p->parallelTrace, 500), values(p->normalTrace, 500), values(*parallel, 300),
             values(*normal, 500)}};
}

// Fallowmere: the conversion, its 2nd derivative and integral with the start settings.
ExpectedColumns fallowmereColumns(const std::string& master, int twoColumn) {
    auto s = std::make_unique<converter::ConverterState>();
    s->twoColumn = twoColumn;
    EXPECT_EQ(converter::readMasterHead(*s, testing::measuredPath(master)),
              converter::ConverterRefusal::none);
    s->masterOpen = true;
    EXPECT_EQ(converter::executeConversion(*s), converter::ConverterRefusal::none);
    EXPECT_EQ(converter::smoothedSecondDerivative(*s), converter::ConverterRefusal::none);
    EXPECT_EQ(converter::integrateConvertedTrace(*s), converter::ConverterRefusal::none);
    std::vector<std::vector<float>> columns = {values(s->convertedTrace, 1024),
                                               values(s->secondDerivativeTrace, 1024),
                                               values(s->integralTrace, 1024)};
    if (const auto& axis = s->measuredSweep.axis) {
        return {"field_G\tconverted\tsecond_derivative\tintegral",
                axis->firstGauss,
                axis->lastGauss,
                1024,
                1e-3,
                columns};
    }
    return {"point\tconverted\tsecond_derivative\tintegral", 1.0, 1024.0, 1024, 0.0, columns};
}

// Hobbelin: A, B and A + k B over A's points, on the MASTER sweep A's file gave (typed into its
// boxes with two decimals).
ExpectedColumns hobbelinColumns() {
    auto s = std::make_unique<editor::EditorState>();
    editor::SpectrumFileReading reading;
    EXPECT_EQ(editor::loadMaster(*s, testing::measuredPath("cwX_narrow.txt"), &reading),
              editor::EditorRefusal::none);
    EXPECT_EQ(editor::loadSlave(*s, testing::measuredPath("strong1.txt")),
              editor::EditorRefusal::none);
    EXPECT_EQ(editor::subtractSlave(*s), editor::EditorRefusal::none);
    const editor::EditorSweepValues sweep = editor::editorSweepValues(reading.sweep);
    const int n = s->pointCount;
    return {"field_G\tA\tB\tA-B",
            sweep.fieldMin.value_or(0.0f),
            sweep.fieldMax.value_or(0.0f),
            1024,
            5e-3,
            {values(s->masterTrace, n), values(s->slaveTrace, n), values(s->differenceTrace, n)}};
}

const XyCase kCases[] = {
    {"dunmerrow",
     "dunmerrow fieldMax=3000 --exp parallel.txt --exp-normal normal.txt --out-xy xy.txt",
     dunmerrowColumns},
    {"fallowmere_field_axis",
     "fallowmere --master '" + testing::measuredPath("strong1.dsc") +
         "' --convert --second-derivative --integral --out-xy xy.txt",
     [](const std::filesystem::path&) { return fallowmereColumns("strong1.dsc", 0); }},
    {"fallowmere_points",
     "fallowmere twoColumn=on --master '" + testing::measuredPath("strong1.txt") +
         "' --convert --second-derivative --integral --out-xy xy.txt",
     [](const std::filesystem::path&) { return fallowmereColumns("strong1.txt", -1); }},
    {"hobbelin",
     "hobbelin --master '" + testing::measuredPath("cwX_narrow.txt") + "' --slave '" +
         testing::measuredPath("strong1.txt") + "' --subtract --out-xy xy.txt",
     [](const std::filesystem::path&) { return hobbelinColumns(); }},
};

class FieldAxisColumns : public testing::BatchProcessTest,
                         public ::testing::WithParamInterface<std::size_t> {};

TEST_P(FieldAxisColumns, HoldEveryTraceBesideItsField) {
    const XyCase& xyCase = kCases[GetParam()];
    write("parallel.txt", oneValuePerLine(300, 0.05));
    write("normal.txt", oneValuePerLine(500, 0.03));
    const testing::CommandOutcome outcome = runEprsim(xyCase.arguments);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("xy.txt"), std::string::npos) << outcome.out;
    const ExpectedColumns expected = xyCase.expected(directory);

    std::istringstream lines(file("xy.txt"));
    std::string heading;
    std::getline(lines, heading);
    EXPECT_EQ(heading, expected.heading);
    std::size_t rows = 0;
    for (const auto& column : expected.columns) {
        rows = std::max(rows, column.size());
    }
    std::size_t i = 0;
    for (std::string line; std::getline(lines, line); ++i) {
        ASSERT_LT(i, rows);
        const std::vector<std::string> row = cells(line);
        ASSERT_EQ(row.size(), expected.columns.size() + 1) << line;
        const double field = expected.first + (expected.last - expected.first) *
                                                  static_cast<double>(i) / (expected.points - 1);
        ASSERT_NEAR(std::stod(row[0]), field, expected.fieldTolerance) << "row " << i;
        for (std::size_t c = 0; c < expected.columns.size(); ++c) {
            const auto& column = expected.columns[c];
            if (i >= column.size()) {
                ASSERT_EQ(row[c + 1], "") << "row " << i << " column " << c;
                continue;
            }
            const double value = column[i];
            ASSERT_NEAR(std::stod(row[c + 1]), value, 1e-6 * std::max(1.0, std::fabs(value)))
                << "row " << i << " column " << c;
        }
    }
    EXPECT_EQ(i, rows);

    // The same run again is refused before anything runs: the file exists.
    const std::string stored = file("xy.txt");
    EXPECT_EQ(runEprsim(xyCase.arguments).status, 2);
    EXPECT_EQ(file("xy.txt"), stored);
}

// A measured file with its own field axis keeps its fields when the command line gives the
// simulation another sweep: its column brings its field column, from the first row.
TEST_F(FieldAxisColumns, AMeasuredFileOnAnotherSweepBringsItsOwnFieldColumn) {
    const testing::CommandOutcome outcome =
        runEprsim("pellion --exp '" + testing::measuredPath("strong1.dsc") +
                  "' fieldMin=3300 fieldMax=3500 --out-xy xy.txt");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    std::istringstream lines(file("xy.txt"));
    std::string heading, first;
    std::getline(lines, heading);
    std::getline(lines, first);
    EXPECT_EQ(heading, "field_G\tsimulated\tmeasured_field_G\tmeasured");
    const std::vector<std::string> row = cells(first);
    ASSERT_EQ(row.size(), 4u) << first;
    EXPECT_NEAR(std::stod(row[0]), 3300.0, 0.2);
    EXPECT_NEAR(std::stod(row[2]), 3375.0, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Programs, FieldAxisColumns,
                         ::testing::Range<std::size_t>(0, std::size(kCases)),
                         [](const ::testing::TestParamInfo<std::size_t>& param) {
                             return std::string(kCases[param.param].name);
                         });

}  // namespace
}  // namespace epr
