#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "rhombic/powder_kernel.hpp"
#include "shell/spectrum_file.hpp"
#include "tests/support/batch_process.hpp"

namespace epr {
namespace {

namespace fs = std::filesystem;

class BatchCommand : public epr::testing::BatchProcessTest {
  protected:
    epr::testing::CommandOutcome run(const std::string& arguments) const {
        return runEprsim(arguments);
    }
};

TEST_F(BatchCommand, WritesTheSpectrumTheKernelComputes) {
    const epr::testing::CommandOutcome outcome =
        run("pellion gZ=2.25 gY=2.05 gX=2.05 fieldMin=2500 fieldMax=3700 --out sim.txt");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("sim.txt"), std::string::npos);

    auto p = std::make_unique<rhombic::PowderParameters>();
    p->gZ = 2.25f;
    p->gY = 2.05f;
    p->gX = 2.05f;
    p->sweep.fieldMin = 2500.0f;
    p->sweep.fieldMax = 3700.0f;
    rhombic::simulateRhombicPowder(*p);
    EXPECT_EQ(file("sim.txt"), spectrumFileText(p->simulatedTrace.first(1024)));
}

// The dynamic loader lists every library it loads with LD_DEBUG=libs (into files of
// LD_DEBUG_OUTPUT, one per process): Qt only for a picture or a figure.
TEST_F(BatchCommand, QtIsLoadedOnlyForAPictureOrAFigure) {
    const auto librariesLoadedBy = [&](const std::string& arguments, const std::string& log) {
        ::setenv("LD_DEBUG", "libs", 1);
        ::setenv("LD_DEBUG_OUTPUT", (directory / log).c_str(), 1);
        const auto outcome = run(arguments);
        ::unsetenv("LD_DEBUG");
        ::unsetenv("LD_DEBUG_OUTPUT");
        EXPECT_EQ(outcome.status, 0) << arguments << ": " << outcome.err;
        std::string loaded;
        for (const auto& entry : fs::directory_iterator(directory)) {
            if (entry.path().filename().string().starts_with(log + ".")) {
                loaded += readWholeFile(entry.path()).value_or("");
            }
        }
        return loaded;
    };
    const std::string plain = librariesLoadedBy("pellion --out sim.txt", "plain");
    const std::string figure = librariesLoadedBy("pellion --figure figure.pdf", "figure");
    if (fs::exists(fs::path(EPR_BIN_DIR).parent_path() / "lib/eprsuite/eprsim-modules")) {
        // The static program: the loader never runs for it (only for the shell that starts it).
        EXPECT_NE(plain.find("initialize program: sh"), std::string::npos);  // the log is there
        EXPECT_EQ(plain.find("initialize program: eprsim"), std::string::npos);
        EXPECT_EQ(plain.find("libstdc++"), std::string::npos);
    } else {
        EXPECT_NE(plain.find("libm.so"), std::string::npos);  // the log is there
    }
    EXPECT_EQ(plain.find("libQt6"), std::string::npos);
    EXPECT_NE(figure.find("libQt6Svg"), std::string::npos);
    EXPECT_EQ(file("figure.pdf").substr(0, 5), "%PDF-");
}

TEST_F(BatchCommand, ExperimentalFileSetsThePointCount) {
    std::string text;
    for (int i = 0; i < 500; ++i) {
        text += std::to_string(std::sin(i * 0.05)) + "\n";
    }
    write("exp.txt", text);
    const epr::testing::CommandOutcome outcome = run("pellion --exp exp.txt --out sim.txt");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto stored = readSpectrumText(file("sim.txt"));
    EXPECT_EQ(stored.values.size(), 500u);
}

TEST_F(BatchCommand, BadInputIsRefusedWithStatusTwo) {
    write("heading.txt", "Field Intensity\n1\n2\n3\n4\n");
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"pellion gQ=2", "unknown parameter 'gQ'"},
        {"pellion gZ=abc", "bad value for gZ"},
        {"pellion thetaSteps=", "bad value for thetaSteps"},
        {"pellion --exp heading.txt", "heading.txt"},
        {"pellion --exp absent.txt", "absent.txt"},
        {"noprogram", "unknown program"},
    };
    for (const auto& c : cases) {
        const epr::testing::CommandOutcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.arguments;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos)
            << c.arguments << ": " << outcome.err;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    }
    EXPECT_FALSE(fs::exists(directory / "sim.txt"));
}

TEST_F(BatchCommand, HelpListsProgramsParametersAndDefaults) {
    const epr::testing::CommandOutcome overview = run("--help");
    EXPECT_EQ(overview.status, 0);
    for (const char* name : {"pellion", "brannock", "quellary", "marlinth", "corvanel", "dunmerrow",
                             "fallowmere", "hobbelin"}) {
        EXPECT_NE(overview.out.find(name), std::string::npos) << name;
    }
    const epr::testing::CommandOutcome pellion = run("pellion --help");
    EXPECT_EQ(pellion.status, 0);
    for (const char* text : {"fieldMin=2400 gauss", "frequency=9500 MHz", "gZ=2.05",
                             "thetaSteps=40", "--out FILE", "--exp FILE", "--force"}) {
        EXPECT_NE(pellion.out.find(text), std::string::npos) << text;
    }
}

// Splits --out-xy's text into its heading and its rows of numbers.
struct XyTable {
    std::string heading;
    std::vector<std::vector<double>> rows;
};

XyTable readXyTable(const std::string& text) {
    XyTable table;
    std::istringstream in(text);
    std::getline(in, table.heading);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::vector<double> row;
        for (double v; fields >> v;) {
            row.push_back(v);
        }
        table.rows.push_back(row);
    }
    return table;
}

TEST_F(BatchCommand, OutXyHoldsTheSweepsFieldsBesideTheSimulatedAndMeasuredValues) {
    const epr::testing::CommandOutcome outcome =
        run("pellion gZ=2.25 fieldMin=2500 fieldMax=3700 --out sim.txt --out-xy xy.txt");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    auto p = std::make_unique<rhombic::PowderParameters>();
    p->gZ = 2.25f;
    p->sweep.fieldMin = 2500.0f;
    p->sweep.fieldMax = 3700.0f;
    rhombic::simulateRhombicPowder(*p);
    // The spectrum file is the same as without --out-xy.
    EXPECT_EQ(file("sim.txt"), spectrumFileText(p->simulatedTrace.first(1024)));
    const XyTable table = readXyTable(file("xy.txt"));
    EXPECT_EQ(table.heading, "field_G\tsimulated");
    ASSERT_EQ(table.rows.size(), 1024u);
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        ASSERT_EQ(table.rows[i].size(), 2u);
        EXPECT_NEAR(table.rows[i][0], 2500.0 + 1200.0 * static_cast<double>(i) / 1023.0, 1e-3);
        EXPECT_NEAR(table.rows[i][1], p->simulatedTrace.values[i], 1e-6);
    }

    // A measured file: a third column, over its point count.
    std::string text;
    for (int i = 0; i < 500; ++i) {
        text += std::to_string(std::sin(i * 0.05)) + "\n";
    }
    write("exp.txt", text);
    EXPECT_EQ(run("pellion --exp exp.txt --out-xy xy.txt").status, 2);  // exists
    const epr::testing::CommandOutcome measured =
        run("pellion --exp exp.txt --out-xy xy.txt --force");
    ASSERT_EQ(measured.status, 0) << measured.err;
    const XyTable withMeasured = readXyTable(file("xy.txt"));
    EXPECT_EQ(withMeasured.heading, "field_G\tsimulated\tmeasured");
    ASSERT_EQ(withMeasured.rows.size(), 500u);
    EXPECT_EQ(withMeasured.rows.front().size(), 3u);
    EXPECT_NEAR(withMeasured.rows.front()[0], 2400.0, 1e-3);
    EXPECT_NEAR(withMeasured.rows.back()[0], 4400.0, 1e-3);
    // The measured column holds the file's values normalised to unit peak-to-peak.
    double low = 1e9;
    double high = -1e9;
    for (const auto& row : withMeasured.rows) {
        low = std::min(low, row[2]);
        high = std::max(high, row[2]);
    }
    EXPECT_NEAR(high - low, 1.0, 1e-5);
}

TEST_F(BatchCommand, PowderConvergedGivesTheKernelsConvergedAverage) {
    ASSERT_EQ(run("pellion powder=converged --out converged.txt").status, 0);
    ASSERT_EQ(run("pellion powder=original --out original.txt").status, 0);
    ASSERT_EQ(run("pellion --out default.txt").status, 0);
    auto p = std::make_unique<rhombic::PowderParameters>();
    p->powderAverage = PowderAverage::converged;
    rhombic::simulateRhombicPowder(*p);
    EXPECT_EQ(file("converged.txt"), spectrumFileText(p->simulatedTrace.first(1024)));
    EXPECT_EQ(file("original.txt"), file("default.txt"));
    EXPECT_NE(file("converged.txt"), file("default.txt"));
}

// Each program with an orientation grid: the setting in its help, starting at the original
// grid; a value that is neither refused in one line; the converged average another spectrum.
TEST_F(BatchCommand, EveryPowderProgramOffersTheConvergedAverage) {
    const std::pair<std::string, std::string> programs[] = {
        {"pellion", ""},
        {"brannock", "thetaSteps=20 phiSteps=10"},
        {"marlinth", "thetaSteps=20 phiSteps=21"},
        {"dunmerrow", ""},
    };
    for (const auto& [program, setUp] : programs) {
        SCOPED_TRACE(program);
        const auto help = run(program + " --help");
        EXPECT_NE(help.out.find("powder=original"), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("original|converged"), std::string::npos) << help.out;
        const auto refused = run(program + " powder=fast --out refused.txt");
        EXPECT_EQ(refused.status, 2);
        EXPECT_NE(refused.err.find("bad value for powder: 'fast' (use original or converged)"),
                  std::string::npos)
            << refused.err;
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
        EXPECT_FALSE(fs::exists(directory / "refused.txt"));
        const std::string converged = program + "-converged.txt";
        const std::string original = program + "-original.txt";
        ASSERT_EQ(run(program + " " + setUp + " powder=converged --out " + converged).status, 0);
        ASSERT_EQ(run(program + " " + setUp + " --out " + original).status, 0);
        EXPECT_NE(file(converged), file(original));
        EXPECT_NE(file(converged).find_first_not_of(" 0.-\r\n"), std::string::npos);
    }
}

}  // namespace
}  // namespace epr
