// The spectrometers' formats of format_table.hpp beyond BES3T and ESP: each read back from files
// the test-only writers make (values, field axis in gauss, frequency in MHz), each format's
// refusals, how a file is told by its name or content, and every loader on one fixture of each.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "converter/master_file.hpp"
#include "editor/spectrum_pair.hpp"
#include "importers/adani_reader.hpp"
#include "importers/ciqtek_reader.hpp"
#include "importers/format_table.hpp"
#include "importers/jeol_reader.hpp"
#include "importers/magnettech_reader.hpp"
#include "importers/measured_spectrum.hpp"
#include "importers/measured_trace.hpp"
#include "importers/specman_reader.hpp"
#include "importers/suite_trace.hpp"
#include "tests/importers/format_writers.hpp"
#include "tests/importers/importer_files.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::importers {
namespace {

namespace fs = std::filesystem;
using namespace testing;

struct RoundTrip {
    const char* name;
    // Writes the file(s) into the folder and returns the one to open.
    std::function<fs::path(const fs::path&)> write;
    const char* format;
    std::vector<double> values;
    double firstGauss;
    double lastGauss;
    std::optional<double> frequencyMHz;
    double valueTolerance = 0.0;
};

fs::path written(const fs::path& path, const std::string& bytes) {
    writeFile(path, bytes);
    return path;
}

// 200 absorption values of the XML fixture: t = 0.125 ... 10.075 s lie in Bfrom ... Bto.
std::vector<double> xmlKept(const std::vector<double>& all) {
    return {all.begin() + 2, all.begin() + 202};
}

std::vector<RoundTrip> roundTrips() {
    const std::vector<double> spe = wholeLine(512);
    const std::vector<double> line = wholeLine(300);
    const std::vector<double> absorption = wholeLine(205);
    std::vector<RoundTrip> cases;
    for (const bool newLayout : {true, false}) {
        cases.push_back({newLayout ? "spe new layout" : "spe old layout",
                         [=](const fs::path& folder) {
                             return written(folder / "sample.SPE",
                                            speBytes({spe, 3350.5, 100.25, newLayout, 9451234}));
                         },
                         "Magnettech .spe", spe, 3350.5 - 50.125, 3350.5 + 50.125, 9451.234});
    }
    cases.push_back({"spe without frequency",
                     [=](const fs::path& folder) {
                         return written(folder / "bare.spe",
                                        speBytes({spe, 3400.0, -50.0, true, std::nullopt}));
                     },
                     "Magnettech .spe",
                     {spe.rbegin(), spe.rend()},
                     3375.0,
                     3425.0,
                     std::nullopt});
    for (const bool pieces : {true, false}) {
        XmlFile xml;
        xml.absorption = absorption;
        xml.piecePerValue = pieces;
        cases.push_back(
            {pieces ? "xml, a base64 piece per value" : "xml, one base64 stream",
             [=](const fs::path& folder) { return written(folder / "sweep.xml", xmlText(xml)); },
             "Magnettech XML", xmlKept(absorption), 3300.25, 3399.75, 9471.45611905807, 1e-9});
    }
    {
        XmlFile down;
        down.absorption = absorption;
        down.recipeType = "temperature";
        down.fieldStart = 340.1;
        down.fieldRate = -1.0;
        cases.push_back(
            {"xml, falling field",
             [=](const fs::path& folder) { return written(folder / "down.XML", xmlText(down)); },
             "Magnettech XML",
             {absorption.rbegin() + 3, absorption.rbegin() + 203},
             3300.25,
             3399.75,
             9471.45611905807});
    }
    cases.push_back(
        {"jeol, no extension",
         [=](const fs::path& folder) { return written(folder / "jeoldata", jeolBytes({line})); },
         "JEOL", line, 3300.0, 3500.0, 9451.2});
    {
        JeolFile complex{line};
        complex.dataKind = "complex";
        complex.xUnit = "";
        complex.xOffset = 3300.0;  // no unit: millitesla
        complex.xRange = 20.0;
        complex.frequency = "9451.2";
        complex.frequencyUnit = "MHz";
        complex.processType = "spin";
        cases.push_back({"jeol, complex, dotted name",
                         [=](const fs::path& folder) {
                             return written(folder / "run 11.15", jeolBytes(complex));
                         },
                         "JEOL", line, 33000.0, 33200.0, 9451.2});
    }
    cases.push_back({"specman cw, doubles",
                     [=](const fs::path& folder) {
                         const SpecManPair pair{line};
                         writeFile(folder / "cw.exp", specManDescription(pair));
                         return written(folder / "cw.d01", specManData(pair));
                     },
                     "SpecMan", line, 3300.0, 3449.5, 9500.0});
    {
        SpecManPair echo{line};
        echo.streams = 2;
        echo.floats = true;
        echo.sweep = "transient = I,1,1,a\nsweep0 = X,{N},1,Field\n";
        echo.params = "Field = 330 mT to 340 mT;p;Field@FIELD\n";
        echo.frequency = "34.1 GHz";
        cases.push_back({"specman echo-detected, complex floats, opened by its .EXP",
                         [=](const fs::path& folder) {
                             writeFile(folder / "ed.D01", specManData(echo));
                             return written(folder / "ed.EXP", specManDescription(echo));
                         },
                         "SpecMan", line, 3300.0, 3400.0, 34100.0});
    }
    cases.push_back({"adani json",
                     [=](const fs::path& folder) {
                         return written(folder / "scan.json", adaniJsonText({line}));
                     },
                     "Adani JSON", line, 3300.0, 3450.0, 9438.158, 1e-9});
    cases.push_back({"adani text, decimal commas",
                     [=](const fs::path& folder) {
                         return written(folder / "scan.dat",
                                        adaniTextFile(line, 330.0, 0.05, true));
                     },
                     "Adani text", line, 3300.0, 3449.5, std::nullopt});
    {
        std::vector<double> fields;
        for (std::size_t i = 0; i < line.size(); ++i) {
            fields.push_back(344.06 + 0.0125 * static_cast<double>(i));
        }
        CiqtekFile ciqtek{fields, line, "Field[mT]"};
        cases.push_back(
            {"ciqtek in mT",
             [=](const fs::path& folder) { return written(folder / "cw.epr", ciqtekText(ciqtek)); },
             "CIQTEK", line, 3440.6, 3440.6 + 0.125 * 299, 9802.70021012544});
        CiqtekFile fromSetting{fields, line, "Field[mT]"};
        fromSetting.freqGHz.reset();
        cases.push_back({"ciqtek, frequency from the settings",
                         [=](const fs::path& folder) {
                             return written(folder / "other.EPR", ciqtekText(fromSetting));
                         },
                         "CIQTEK", line, 3440.6, 3440.6 + 0.125 * 299, 9801.978});
    }
    return cases;
}

TEST(SpectrometerFormats, ReadBackWithValuesAxisAndFrequency) {
    for (const RoundTrip& c : roundTrips()) {
        SCOPED_TRACE(c.name);
        const epr::testing::ScratchFolder folder;
        const ImportResult result = readMeasuredSpectrum(c.write(folder.path()));
        ASSERT_TRUE(result.spectrum) << result.reason;
        EXPECT_EQ(result.kind, FileKind::spectrometer);
        const MeasuredSpectrum& spectrum = *result.spectrum;
        EXPECT_EQ(spectrum.format, c.format);
        EXPECT_TRUE(spectrum.warnings.empty()) << spectrum.warnings.front();
        EXPECT_FALSE(spectrum.headLines.empty());
        ASSERT_EQ(spectrum.values.size(), c.values.size());
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            ASSERT_NEAR(spectrum.values[i], c.values[i], c.valueTolerance) << "value " << i;
        }
        ASSERT_TRUE(spectrum.axis);
        EXPECT_EQ(spectrum.axis->points, static_cast<int>(c.values.size()));
        EXPECT_NEAR(spectrum.axis->firstGauss, c.firstGauss, 1e-6);
        EXPECT_NEAR(spectrum.axis->lastGauss, c.lastGauss, 1e-6);
        ASSERT_EQ(spectrum.frequencyMHz.has_value(), c.frequencyMHz.has_value());
        if (c.frequencyMHz) {
            EXPECT_NEAR(*spectrum.frequencyMHz, *c.frequencyMHz, 1e-6);
        }
    }
}

struct Refusal {
    const char* name;
    std::function<ImportResult()> read;
    const char* reason;  // a part of the one-line reason
};

std::vector<Refusal> refusals() {
    const std::vector<double> line = wholeLine(300);
    const std::vector<double> spe = wholeLine(512);
    const auto xml = [line](auto change) {
        XmlFile file;
        file.absorption = line;
        change(file);
        return xmlText(file);
    };
    const auto jeol = [line](auto change) {
        JeolFile file{line};
        change(file);
        return jeolBytes(file);
    };
    const auto specman = [line](auto change) {
        SpecManPair pair{line};
        change(pair);
        return readSpecMan(specManData(pair), specManDescription(pair));
    };
    const auto adani = [line](auto change) {
        AdaniJsonFile file{line};
        change(file);
        return adaniJsonText(file);
    };
    const auto ciqtek = [line](auto change) {
        std::vector<double> fields;
        for (std::size_t i = 0; i < line.size(); ++i) {
            fields.push_back(3400.0 + static_cast<double>(i));
        }
        CiqtekFile file{fields, line};
        change(file);
        return ciqtekText(file);
    };
    std::string deep =
        "{\"ExperimentOptions\":" + std::string(100, '[') + std::string(100, ']') + "}";
    std::string speTruncated = speBytes({spe});
    speTruncated.pop_back();
    std::string jeolTruncated = jeolBytes({line});
    jeolTruncated.resize(jeolTruncated.size() - 2);
    std::string nanSpe = speBytes({spe});
    return {
        {"spe of another size", [=] { return readMagnettechSpe(speTruncated); },
         "Magnettech .spe: the file holds 1087 bytes"},
        {"xml kinetic",
         [=] { return readMagnettechXml(xml([](XmlFile& f) { f.recipeType = "kinetic"; })); },
         "a kinetic measurement (recipe type kinetic): its x axis is a time"},
        {"xml unknown recipe",
         [=] { return readMagnettechXml(xml([](XmlFile& f) { f.recipeType = "rapid"; })); },
         "the recipe type rapid is not known"},
        {"xml held field",
         [=] {
             return readMagnettechXml(xml([](XmlFile& f) {
                 f.extraParams = "<Param Name=\"BHoldEnabled\">True</Param>\n";
             }));
         },
         "the field is held (BHoldEnabled): a time trace"},
        {"xml without recipe",
         [=] { return readMagnettechXml(xml([](XmlFile& f) { f.recipe = false; })); },
         "the measurement has no recipe"},
        {"xml not base64",
         [=] { return readMagnettechXml(xml([](XmlFile& f) { f.compression = "None"; })); },
         "curve is not base64-encoded (Compression None)"},
        {"xml cut", [=] { return readMagnettechXml(xml([](XmlFile&) {}).substr(0, 400)); },
         "Magnettech XML: not well-formed XML"},
        {"xml outside the sweep",
         [=] { return readMagnettechXml(xml([](XmlFile& f) { f.fieldStart = 400.0; })); },
         "no point of the MW_Absorption curve lies in the sweep"},
        {"jeol endor", [=] { return readJeol(jeol([](JeolFile& f) { f.processType = "endor"; })); },
         "JEOL: an ENDOR file: its x axis is a radio frequency"},
        {"jeol 2-D", [=] { return readJeol(jeol([](JeolFile& f) { f.dataSets = 16; })); },
         "2-D data (16 data sets)"},
        {"jeol time axis", [=] { return readJeol(jeol([](JeolFile& f) { f.xUnit = "ns"; })); },
         "the x axis is a time (unit ns)"},
        {"jeol imaginary part",
         [=] { return readJeol(jeol([](JeolFile& f) { f.dataKind = "imagi"; })); },
         "only the imaginary part is stored"},
        {"jeol complex pulse data",
         [=] {
             return readJeol(jeol([](JeolFile& f) {
                 f.processType = "pAcqu";
                 f.dataKind = "complex";
             }));
         },
         "complex data of a pAcqu file: only the real part of a cw spectrum is read"},
        {"jeol truncated", [=] { return readJeol(jeolTruncated); },
         "the file holds 299 values, the header 300 (truncated)"},
        {"jeol header only", [=] { return readJeol(jeolTruncated.substr(0, 4000)); },
         "the file ends inside its header"},
        {"specman 2-D data",
         [=] { return specman([](SpecManPair& p) {
                   p.dimensions = {100, 3};
               }); },
         "2-D data (100 x 3 points)"},
        {"specman two swept axes",
         [=] {
             return specman([](SpecManPair& p) {
                 p.sweep = "transient = S,1,1,a\nsweep0 = X,{N},1,B0\nsweep1 = Y,3,1,tau\n";
             });
         },
         "sweeps 2 axes (2-D)"},
        {"specman transient",
         [=] { return specman([](SpecManPair& p) { p.sweep = "transient = T,{N},1,a\n"; }); },
         "records a transient: its x axis is a time"},
        {"specman endor",
         [=] {
             return specman([](SpecManPair& p) {
                 p.sweep = "transient = I,1,1,a\nsweep0 = X,{N},1,RF1\n";
                 p.params = "RF1 = 50.7 MHz to 66.7 MHz;p;Freq0@PTS310\n";
             });
         },
         "sweeps RF1, a frequency: only field sweeps are read"},
        {"specman swept delay",
         [=] {
             return specman([](SpecManPair& p) {
                 p.sweep = "transient = I,1,1,a\nsweep0 = X,{N},1,tau\n";
                 p.params = "tau = 100 ns step 8 ns;p;PPL variable\n";
             });
         },
         "sweeps tau, a time"},
        {"specman parameter without values",
         [=] { return specman([](SpecManPair& p) { p.params = ""; }); },
         "the swept parameter 'B0' has no values in [params]"},
        {"specman logarithmic field",
         [=] {
             return specman([](SpecManPair& p) { p.params = "B0 = 10 G logto 10000 G;p;x\n"; });
         },
         "is far from evenly spaced"},
        {"specman truncated",
         [=] {
             SpecManPair pair{line};
             const std::string data = specManData(pair);
             return readSpecMan(data.substr(0, data.size() - 9), specManDescription(pair));
         },
         "the data file holds 298 values, its streams 300 (truncated)"},
        {"specman value format",
         [=] {
             SpecManPair pair{line};
             std::string data = specManData(pair);
             data[4] = 7;
             return readSpecMan(data, specManDescription(pair));
         },
         "unknown value format 7"},
        {"adani 2-D", [=] { return readAdaniJson(adani([](AdaniJsonFile& f) { f.spectra = 3; })); },
         "Adani JSON: 2-D data (3 spectra)"},
        {"adani unequal points",
         [=] {
             std::string text = adaniJsonText({line});
             const std::size_t second = text.find("{\"Points\":[", text.find("FrameNumber"));
             text.insert(second + 11, "0.5,");
             return readAdaniJson(text);
         },
         "point 2 holds 15 samples, point 1 14"},
        {"adani too deep", [=] { return readAdaniJson(deep); }, "nesting deeper than 64"},
        {"adani text row",
         [=] {
             std::string text = adaniTextFile(line, 330.0, 0.05, false);
             text.replace(text.find("\n6\t") + 1, 1, "six");
             return readAdaniText(text);
         },
         "Adani text: line 10 is not a row of three numbers"},
        {"adani text without data",
         [=] { return readAdaniText("=========== Parameters: ===========\nField: 3 mT\n"); },
         "no line of '=' ends the parameters"},
        {"ciqtek 2-D", [=] { return readCiqtek(ciqtek([](CiqtekFile& f) { f.traces = 4; })); },
         "CIQTEK: 2-D data (4 traces)"},
        {"ciqtek time axis",
         [=] { return readCiqtek(ciqtek([](CiqtekFile& f) { f.xAxisName = "Time[ns]"; })); },
         "the x axis is a time (Time[ns])"},
        {"ciqtek not pairs",
         [=] {
             std::string text = ciqtek([](CiqtekFile&) {});
             const std::size_t re = text.find("\"ReData\"");
             text.replace(text.find("[", text.find("[", re) + 1), 1, "[\"x\", ");
             return readCiqtek(text);
         },
         "point 1 of ReData is not a pair of numbers"},
    };
}

TEST(SpectrometerFormats, RefuseWhatTheyCannotRepresentWithOneLine) {
    for (const Refusal& c : refusals()) {
        SCOPED_TRACE(c.name);
        const ImportResult result = c.read();
        EXPECT_FALSE(result.spectrum);
        EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
        EXPECT_EQ(result.reason.find('\n'), std::string::npos) << "one line";
    }
}

TEST(SpectrometerFormats, AreToldByTheirNamesOrTheirContent) {
    const epr::testing::ScratchFolder folder;
    const fs::path& dir = folder.path();
    const std::vector<double> line = wholeLine(300);
    // An Adani text export named .dat is read as one; a plain table of the same name stays a
    // text table.
    writeFile(dir / "adani.dat", adaniTextFile(line, 330.0, 0.05, false));
    writeFile(dir / "table.dat", "3300 1\n3301 2\n3302 3\n3303 1\n");
    EXPECT_EQ(readMeasuredSpectrum(dir / "adani.dat").spectrum->format, "Adani text");
    EXPECT_EQ(readMeasuredSpectrum(dir / "table.dat").spectrum->format, "text field/intensity");
    // Other XML and JSON files are not read as text.
    writeFile(dir / "other.xml", "<?xml version=\"1.0\"?>\n<Plot><Points>1 2 3</Points></Plot>\n");
    writeFile(dir / "other.json", "{\"x\": [1, 2, 3]}\n");
    EXPECT_EQ(readMeasuredSpectrum(dir / "other.xml").reason,
              "format not supported: XML file that is no Magnettech measurement");
    EXPECT_EQ(readMeasuredSpectrum(dir / "other.json").reason,
              "format not supported: JSON file that is neither an Adani nor a CIQTEK export");
    // A text file starting with a process name is no JEOL file.
    writeFile(dir / "notes", "spin counting notes\n3300 1\n3301 2\n3302 3\n");
    EXPECT_NE(readMeasuredSpectrum(dir / "notes").kind, FileKind::spectrometer);
    // A SpecMan pair: either file read, the other missing named, and both guarded as inputs.
    const SpecManPair pair{line};
    writeFile(dir / "pair.d01", specManData(pair));
    writeFile(dir / "lone.d01", specManData(pair));
    writeFile(dir / "pair.Exp", specManDescription(pair));
    EXPECT_TRUE(readMeasuredSpectrum(dir / "pair.d01").spectrum);
    EXPECT_EQ(readMeasuredSpectrum(dir / "lone.d01").reason,
              "SpecMan: the description (.exp) of lone.d01 is missing");
    EXPECT_EQ(filesReadFor(dir / "pair.d01"),
              (std::vector<fs::path>{dir / "pair.d01", dir / "pair.Exp"}));
    EXPECT_EQ(filesReadFor(dir / "pair.Exp"),
              (std::vector<fs::path>{dir / "pair.Exp", dir / "pair.d01"}));
    // Every format of the table has a reader, a description and a way to be told.
    for (const MeasuredFormat& format : measuredFormats()) {
        EXPECT_NE(format.read, nullptr) << format.name;
        EXPECT_FALSE(format.description.empty()) << format.name;
        EXPECT_TRUE(format.signature != nullptr || format.extensions[0].alone) << format.name;
    }
}

// The committed fixtures of tests/data/formats, one per format (tests/data/formats/README.md).
struct Fixture {
    const char* file;
    const char* format;
    int points;
    double firstGauss;
    double lastGauss;
    double frequencyMHz;
};

constexpr Fixture kFixtures[] = {
    {"magnettech.spe", "Magnettech .spe", 512, 3300.375, 3400.625, 9451.234},
    {"magnettech.xml", "Magnettech XML", 200, 3300.25, 3399.75, 9471.45611905807},
    {"jeol_cw", "JEOL", 300, 3300.0, 3500.0, 9451.2},
    {"specman.d01", "SpecMan", 300, 3300.0, 3449.5, 9500.0},
    {"adani.json", "Adani JSON", 300, 3300.0, 3450.0, 9438.158},
    {"adani.dat", "Adani text", 300, 3300.0, 3449.5, 0.0},
    {"ciqtek.epr", "CIQTEK", 300, 3440.6, 3477.975, 9802.70021012544},
};

fs::path formatFixture(const std::string& name) {
    return fs::path(EPR_TEST_DATA_DIR) / "formats" / name;
}

TEST(SpectrometerFormats, EveryLoaderReadsEachFixtureWithItsSweep) {
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(f.file);
        const fs::path path = formatFixture(f.file);
        const auto expectSweep = [&](const std::optional<FieldAxis>& axis,
                                     const std::optional<double>& frequency, const char* loader) {
            ASSERT_TRUE(axis) << loader;
            EXPECT_NEAR(axis->firstGauss, f.firstGauss, 1e-6) << loader;
            EXPECT_NEAR(axis->lastGauss, f.lastGauss, 1e-6) << loader;
            EXPECT_EQ(frequency.has_value(), f.frequencyMHz > 0.0) << loader;
            if (frequency) {
                EXPECT_NEAR(*frequency, f.frequencyMHz, 1e-6) << loader;
            }
        };
        // --exp and every simulator's Get Exp File.
        auto trace = std::make_unique<SpectrumTrace>();
        int count = 0;
        const MeasuredLoad experimental = loadMeasuredSpectrumFile(path, *trace, count);
        ASSERT_TRUE(experimental.accepted()) << experimental.refusal;
        EXPECT_EQ(experimental.format, f.format);
        EXPECT_EQ(count, f.points);
        expectSweep(experimental.sweep.axis, experimental.sweep.frequencyMHz, "--exp");
        // eprsim convert.
        const ConvertedSpectrum converted = convertSpectrumFile(path);
        ASSERT_FALSE(converted.values.empty()) << converted.reason;
        EXPECT_EQ(converted.sourcePoints, f.points);
        expectSweep(converted.axis, converted.frequencyMHz, "convert");
        // Hobbelin's Get A and Get B (--master, --slave).
        auto editor = std::make_unique<editor::EditorState>();
        editor::SpectrumFileReading reading;
        ASSERT_EQ(editor::loadMaster(*editor, path, &reading), editor::EditorRefusal::none)
            << reading.reason;
        expectSweep(reading.sweep.axis, reading.sweep.frequencyMHz, "--master");
        ASSERT_EQ(editor::loadSlave(*editor, path, &reading), editor::EditorRefusal::none);
        // Fallowmere's Open master file: read whole, with its sweep.
        auto master = std::make_unique<converter::ConverterState>();
        std::string reason;
        ASSERT_EQ(converter::readMasterHead(*master, path, &reason),
                  converter::ConverterRefusal::none)
            << reason;
        ASSERT_TRUE(master->openMeasured);
        EXPECT_EQ(master->openMeasured->size(), static_cast<std::size_t>(f.points));
        expectSweep(master->measuredSweep.axis, master->measuredSweep.frequencyMHz, "master");
    }
}

}  // namespace
}  // namespace epr::importers
