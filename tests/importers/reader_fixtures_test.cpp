// The small files of tests/data/readers, each a way a measured spectrum was once misread, and
// what every loader makes of them.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "converter/master_file.hpp"
#include "editor/spectrum_pair.hpp"
#include "importers/measured_spectrum.hpp"
#include "importers/measured_trace.hpp"
#include "importers/suite_trace.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::importers {
namespace {

std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(EPR_TEST_DATA_DIR) / "readers" / name;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The derivative line of the ESP files, as 32-bit floats (tests/data/readers/README.md).
std::vector<double> espLine() {
    std::vector<double> values;
    for (int i = 0; i < 16; ++i) {
        const double x = (i - 8) / 3.0;
        values.push_back(static_cast<float>(1000.0 - 800.0 * x * std::exp(-x * x)));
    }
    return values;
}

struct FixtureCase {
    const char* file;
    const char* refusal;  // a part of the reason; nullptr: read
    std::vector<double> values;
    std::optional<std::pair<double, double>> axis;  // first and last field in gauss
    const char* warning = nullptr;                  // a part of the one warning, if any
};

std::vector<FixtureCase> fixtureCases() {
    const std::vector<double> rows = {1.5, 4.0, -2.5, 0.5};
    std::vector<double> tiny = espLine();
    tiny[5] = static_cast<float>(1e-31);
    return {
        {"index_field_intensity.txt", nullptr, rows, std::pair{3300.0, 3301.5}},
        {"comment_millitesla.txt", nullptr, rows, std::pair{3300.0, 3301.5}},
        {"heading_tesla.txt", nullptr, rows, std::pair{3300.0, 3303.0}},
        {"byte_order_mark.txt", nullptr, rows, std::pair{3300.0, 3301.5}},
        {"row_not_a_number.txt", "text: line 2 is not a row of numbers", {}, {}},
        {"narrow_axis.txt", nullptr, rows, std::nullopt, "narrower than single precision"},
        {"beyond_any_magnet.txt", "beyond any magnet's field", {}, {}},
        {"time_trace.dat", "beyond any magnet's field", {}, {}},
        {"time_first.dat", "column 1 is a time (heading 'Time [s]')", {}, {}},
        {"float_tiny.par", nullptr, tiny, std::pair{3300.0, 3350.0}},
        {"float_nan.spc", "ESP: value 6 is not a finite number", {}, {}},
        {"complex.par", "ESP: complex data (JSS 18", {}, {}},
        {"two_d_flag.spc", "ESP: 2-D data (JSS 4098", {}, {}},
        {"endor.par", "ESP: the experiment is ENDOR (JEX), not a field sweep", {}, {}},
        {"zero_width.DSC", nullptr, rows, std::nullopt, "3400 ... 3400 G has no width"},
        {"pulse.d01", "SpecMan: the description (.exp) of pulse.d01 is missing", {}, {}},
        {"unknown.bin", "format not supported: a binary file", {}, {}},
    };
}

TEST(ReaderFixtures, AreReadOrRefusedWithTheirReason) {
    for (const FixtureCase& c : fixtureCases()) {
        SCOPED_TRACE(c.file);
        const ImportResult result = readMeasuredSpectrum(fixture(c.file));
        if (c.refusal != nullptr) {
            EXPECT_FALSE(result.spectrum);
            EXPECT_NE(result.reason.find(c.refusal), std::string::npos) << result.reason;
            continue;
        }
        ASSERT_TRUE(result.spectrum) << result.reason;
        EXPECT_EQ(result.spectrum->values, c.values);
        ASSERT_EQ(result.spectrum->axis.has_value(), c.axis.has_value());
        if (c.axis) {
            EXPECT_NEAR(result.spectrum->axis->firstGauss, c.axis->first, 1e-9);
            EXPECT_NEAR(result.spectrum->axis->lastGauss, c.axis->second, 1e-9);
        }
        ASSERT_EQ(result.spectrum->warnings.size(), c.warning != nullptr ? 1u : 0u);
        if (c.warning != nullptr) {
            EXPECT_NE(result.spectrum->warnings[0].find(c.warning), std::string::npos)
                << result.spectrum->warnings[0];
        }
    }
}

// What --exp, Hobbelin's Get A and Fallowmere's Open master file make of one file.
struct Loaded {
    MeasuredLoad experimental;
    editor::SpectrumFileReading editor;
    converter::ConverterRefusal master = converter::ConverterRefusal::none;
    std::string masterReason;
    std::unique_ptr<converter::ConverterState> masterState;
};

Loaded loadEverywhere(const std::filesystem::path& path) {
    Loaded loaded;
    auto trace = std::make_unique<SpectrumTrace>();
    int count = 0;
    loaded.experimental = loadMeasuredSpectrumFile(path, *trace, count);
    loaded.editor = editor::readSpectrumFile(path, *trace, count);
    loaded.masterState = std::make_unique<converter::ConverterState>();
    loaded.master = converter::readMasterHead(*loaded.masterState, path, &loaded.masterReason);
    return loaded;
}

TEST(ReaderFixtures, EveryLoaderTakesTheSameAxisOrTheSameRefusal) {
    for (const FixtureCase& c : fixtureCases()) {
        SCOPED_TRACE(c.file);
        const Loaded loaded = loadEverywhere(fixture(c.file));
        EXPECT_EQ(loaded.experimental.accepted(), c.refusal == nullptr)
            << loaded.experimental.refusal;
        EXPECT_EQ(loaded.editor.refusal == editor::EditorRefusal::none, c.refusal == nullptr);
        if (c.refusal != nullptr) {
            EXPECT_NE(loaded.experimental.refusal.find(c.refusal), std::string::npos);
            EXPECT_NE(loaded.editor.reason.find(c.refusal), std::string::npos);
            continue;
        }
        ASSERT_EQ(loaded.experimental.sweep.axis.has_value(), c.axis.has_value());
        ASSERT_EQ(loaded.editor.sweep.axis.has_value(), c.axis.has_value());
        EXPECT_EQ(loaded.editor.warnings, loaded.experimental.warnings);
        if (loaded.masterState->openMeasured) {
            // A spectrometer's master file carries the same sweep; a text one is read in the
            // chosen mode and has none.
            EXPECT_EQ(loaded.masterState->measuredSweep.axis.has_value(), c.axis.has_value());
            EXPECT_EQ(loaded.masterState->measuredWarnings, loaded.experimental.warnings);
        }
    }
    // A binary file of another format, and a spectrometer's file without its pair, are refused
    // by Fallowmere too.
    for (const auto& [file, reason] : {std::pair{"pulse.d01", "SpecMan: the description"},
                                       {"unknown.bin", "format not supported"}}) {
        const Loaded loaded = loadEverywhere(fixture(file));
        EXPECT_EQ(loaded.master, converter::ConverterRefusal::cannotOpen) << file;
        EXPECT_NE(loaded.masterReason.find(reason), std::string::npos) << loaded.masterReason;
    }
}

TEST(ReaderFixtures, ConvertTurnsAFallingAxisRoundAsTheTraceDoes) {
    const ConvertedSpectrum falling = convertSpectrumFile(fixture("falling_field.txt"));
    ASSERT_FALSE(falling.values.empty()) << falling.reason;
    ASSERT_TRUE(falling.axis);
    EXPECT_DOUBLE_EQ(falling.axis->firstGauss, 3300.0);
    EXPECT_DOUBLE_EQ(falling.axis->lastGauss, 3309.5);

    // The same rows in rising order convert to the same values.
    std::ifstream in(fixture("falling_field.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    const epr::testing::ScratchFolder folder;
    {
        std::ofstream rising(folder.path() / "rising.txt");
        for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
            rising << *line << "\n";
        }
    }
    EXPECT_EQ(falling.values, convertSpectrumFile(folder.path() / "rising.txt").values);
}

TEST(ReaderFixtures, TheSizeLimitRefusesATableInEveryLoader) {
    // A field/intensity table without a heading just over the limit: no loader may read it as
    // one value per line (its field column as the spectrum).
    const epr::testing::ScratchFolder folder;
    const auto path = folder.path() / "large.txt";
    std::string table;
    for (long long field = 3000000; table.size() <= kMaxMeasuredFileBytes; ++field) {
        table += std::to_string(field) + "\t" + std::to_string(field % 17) + "\n";
    }
    std::ofstream(path, std::ios::binary) << table;
    const Loaded loaded = loadEverywhere(path);
    EXPECT_NE(loaded.experimental.refusal.find("larger than 16 MiB"), std::string::npos)
        << loaded.experimental.refusal;
    EXPECT_EQ(loaded.editor.refusal, editor::EditorRefusal::notReadable);
    EXPECT_NE(loaded.editor.reason.find("larger than 16 MiB"), std::string::npos);
    EXPECT_NE(convertSpectrumFile(path).reason.find("larger than 16 MiB"), std::string::npos);
}

}  // namespace
}  // namespace epr::importers
