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

#include "eprsim/program_list.hpp"
#include "rhombic/powder_kernel.hpp"
#include "shell/parameter_description.hpp"
#include "shell/spectrum_file.hpp"
#include "tests/support/batch_process.hpp"
#include "tests/support/every_program.hpp"
#include "tests/support/xy_table.hpp"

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
    rhombic::simulateRhombicPowder(*p, p->simulatedTrace);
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
        // The field would read both as 2: given by name they are refused.
        {"pellion gZ=2,05", "use a decimal point"},
        {"pellion 'gZ=2 05'", "nothing may follow it"},
        {"hobbelin leftLimit=3.5", "not a whole number"},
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
    for (const auto& program : programs::kProgramIdentities) {
        EXPECT_NE(overview.out.find(program.name), std::string::npos) << program.name;
    }
    const epr::testing::CommandOutcome pellion = run("pellion --help");
    EXPECT_EQ(pellion.status, 0);
    for (const char* text : {"fieldMin=2400 gauss", "frequency=9500 MHz", "gZ=2.05",
                             "thetaSteps=40", "--out FILE", "--exp FILE", "--force"}) {
        EXPECT_NE(pellion.out.find(text), std::string::npos) << text;
    }
}

// An option's value never starts with "--" and "-" is no file name; "--" ends the options; --help
// after an option is left to that option. Nothing is written by a refused command.
TEST_F(BatchCommand, OptionValuesAndTheEndOfTheOptions) {
    ASSERT_EQ(run("pellion --out spectrum.txt").status, 0);
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case refused[] = {
        {"pellion --out --help", "pellion: --out needs a file name"},
        {"pellion --out --force", "pellion: --out needs a file name"},
        {"pellion --out -- sim.txt", "pellion: --out needs a file name"},
        {"pellion --out", "pellion: --out needs a file name"},
        {"pellion --out -", "--out needs a file name, not '-'"},
        {"pellion --exp -", "--exp needs a file name, not '-'"},
        {"pellion --plot --screen 640x480", "--plot needs a file name"},
        {"pellion --figure-unit --force", "--figure-unit needs a unit"},
        {"pellion -- --out sim.txt", "unknown argument '--out' after --"},
        {"dunmerrow --out-normal --force", "--out-normal needs a file name"},
        {"fallowmere --master --convert", "--master needs a file name"},
        {"fallowmere --master spectrum.txt --convert --save-converted -",
         "--save-converted needs a file name, not '-'"},
        {"hobbelin --g-at --force", "--g-at needs a point number"},
        {"convert spectrum.txt -", "'-' is not a file name here"},
        {"convert - sim.txt", "'-' is not a file name here"},
        {"convert spectrum.txt -x.txt", "unknown argument '-x.txt'"},
        {"convert --points --force spectrum.txt sim.txt", "--points needs a number"},
    };
    for (const Case& c : refused) {
        const epr::testing::CommandOutcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.arguments;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos)
            << c.arguments << ": " << outcome.err;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
        EXPECT_TRUE(outcome.out.empty()) << c.arguments << ": " << outcome.out;
    }
    EXPECT_FALSE(fs::exists(directory / "-"));
    EXPECT_FALSE(fs::exists(directory / "--help"));
    EXPECT_FALSE(fs::exists(directory / "sim.txt"));

    // Help wherever it is not an option's value.
    for (const char* arguments : {"pellion --force --help", "pellion gZ=2,05 -h",
                                  "fallowmere --master spectrum.txt --help"}) {
        const epr::testing::CommandOutcome help = run(arguments);
        EXPECT_EQ(help.status, 0) << arguments << ": " << help.err;
        EXPECT_NE(help.out.find("Parameters (default, unit):"), std::string::npos) << arguments;
    }
    // After "--" a file name may start with "-"; NAME=VALUE still sets its parameter.
    const epr::testing::CommandOutcome dashed = run("convert -- spectrum.txt -x.txt");
    ASSERT_EQ(dashed.status, 0) << dashed.err;
    EXPECT_EQ(readSpectrumText(file("-x.txt")).values.size(), 1024u);
    ASSERT_EQ(run("pellion --out after.txt -- gZ=2.2").status, 0);
    ASSERT_EQ(run("pellion gZ=2.2 --out before.txt").status, 0);
    EXPECT_EQ(file("after.txt"), file("before.txt"));
}

// Every orientation grid has bounds: 100000 steps a dimension and 1e8 orientations in all.
// The grids at the bounds get past the check (refused then only for the missing file).
TEST_F(BatchCommand, GridCountsHaveUpperBounds) {
    struct Case {
        std::string arguments;
        std::string message;
    };
    std::vector<Case> cases = {
        {"pellion thetaSteps=1e9", "'1e9' (use a whole number of no more than 100000 steps)"},
        {"pellion thetaSteps=20000 phiSteps=20000",
         "pellion: thetaSteps=20000 and phiSteps=20000 give 400000000 orientations; at most "
         "100000000"},
        {"fit pellion --exp absent.txt --vary gZ thetaSteps=20000 phiSteps=20000",
         "orientations; at most"},
        {"pellion thetaSteps=100000 phiSteps=1000 --exp absent.txt", "cannot load absent.txt"},
    };
    // Every grid dimension of every program, alone and with its partner.
    programs::forEachProgram([&](auto entry) {
        using Entry = decltype(entry);
        const std::string program(Entry::identity.name);
        for (const auto& parameter : Entry::parameters()) {
            if (parameter.coerce != &gridStepsRule) {
                continue;
            }
            cases.push_back(
                {program + " " + parameter.name + "=100001", "no more than 100000 steps"});
            if (parameter.gridPartner.empty()) {
                continue;
            }
            const std::string pair = program + " " + parameter.name + "=20000 " +
                                     std::string(parameter.gridPartner) + "=20000";
            cases.push_back({pair, "400000000 orientations; at most"});
            const std::string within = program + " " + parameter.name + "=9000 " +
                                       std::string(parameter.gridPartner) + "=9000";
            cases.push_back({within + " --exp absent.txt", "cannot load absent.txt"});
        }
    });
    EXPECT_GT(cases.size(), 10u);
    for (const Case& c : cases) {
        const epr::testing::CommandOutcome outcome = run(c.arguments + " --out sim.txt");
        EXPECT_EQ(outcome.status, 2) << c.arguments;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos)
            << c.arguments << ": " << outcome.err;
    }
    EXPECT_FALSE(fs::exists(directory / "sim.txt"));
    EXPECT_EQ(run("pellion thetaSteps=100000 phiSteps=1 --out sim.txt").status, 0);
}

// A spectrum file keeps its 7-character lines: values beyond them are written as asterisks,
// with one warning line that counts them and names --out-xy, which keeps them in full.
TEST_F(BatchCommand, ValuesTheSpectrumFileCannotHoldAreCountedInAWarning) {
    const epr::testing::CommandOutcome beyond =
        run("dunmerrow fieldMin=3375 fieldMax=3425 --out p.txt --out-xy xy.txt");
    ASSERT_EQ(beyond.status, 0) << beyond.err;
    EXPECT_EQ(beyond.err,
              "eprsim: dunmerrow: warning: p.txt: 1024 of the 1024 values do not fit the spectrum "
              "file's 7-character lines and are written as asterisks (--out-xy stores them in "
              "full)\n");
    const std::string stored = file("p.txt");
    EXPECT_EQ(stored.size(), 9u * 1024u);
    EXPECT_EQ(stored.find_first_not_of("*\r\n"), std::string::npos);
    const epr::testing::XyTable table = epr::testing::readXyTable(file("xy.txt"));
    ASSERT_EQ(table.rows.size(), 1024u);
    EXPECT_LT(table.rows[0][1], -10.0);  // the values themselves

    const epr::testing::CommandOutcome fits = run("dunmerrow --out default.txt");
    ASSERT_EQ(fits.status, 0) << fits.err;
    EXPECT_EQ(fits.err, "");
}

// Pellion's kernel places every line one field step low (its stored spectra keep that), so its
// point i holds the field fieldMin + i step: the table says so, and beside a measured trace on
// the sweep each value stands at its own field, the rows running from the measured trace's
// first field to the simulation's last.
TEST_F(BatchCommand, OutXyHoldsEachTracesValuesAtTheirOwnFields) {
    const epr::testing::CommandOutcome outcome =
        run("pellion gZ=2.25 fieldMin=2500 fieldMax=3700 --out sim.txt --out-xy xy.txt");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    auto p = std::make_unique<rhombic::PowderParameters>();
    p->gZ = 2.25f;
    p->sweep.fieldMin = 2500.0f;
    p->sweep.fieldMax = 3700.0f;
    rhombic::simulateRhombicPowder(*p, p->simulatedTrace);
    // The spectrum file is the same as without --out-xy.
    EXPECT_EQ(file("sim.txt"), spectrumFileText(p->simulatedTrace.first(1024)));
    const epr::testing::XyTable table = epr::testing::readXyTable(file("xy.txt"));
    EXPECT_EQ(table.heading, "field_G\tsimulated");
    ASSERT_EQ(table.rows.size(), 1024u);
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        ASSERT_EQ(table.rows[i].size(), 2u);
        EXPECT_NEAR(table.rows[i][0], 2500.0 + 1200.0 * static_cast<double>(i + 1) / 1023.0, 1e-3);
        EXPECT_NEAR(table.rows[i][1], p->simulatedTrace.values[i], 1e-6);
    }

    // A measured file of 500 values on the sweep 2400 ... 4400.
    std::string text;
    for (int i = 0; i < 500; ++i) {
        text += std::to_string(std::sin(i * 0.05)) + "\n";
    }
    write("exp.txt", text);
    EXPECT_EQ(run("pellion --exp exp.txt --out-xy xy.txt").status, 2);  // exists
    const epr::testing::CommandOutcome measured =
        run("pellion --exp exp.txt --out-xy xy.txt --force");
    ASSERT_EQ(measured.status, 0) << measured.err;
    const epr::testing::XyTable withMeasured = epr::testing::readXyTable(file("xy.txt"));
    EXPECT_EQ(withMeasured.heading, "field_G\tsimulated\tmeasured");
    ASSERT_EQ(withMeasured.rows.size(), 501u);
    const double step = 2000.0 / 499.0;
    for (std::size_t i = 0; i < withMeasured.rows.size(); ++i) {
        ASSERT_EQ(withMeasured.rows[i].size(), 3u) << i;
        EXPECT_NEAR(withMeasured.rows[i][0], 2400.0 + step * static_cast<double>(i), 1e-3);
        // The simulation from its point 1 at the second field, the measured trace to its point
        // 500 at the sweep's end.
        EXPECT_EQ(std::isnan(withMeasured.rows[i][1]), i == 0) << i;
        EXPECT_EQ(std::isnan(withMeasured.rows[i][2]), i == 500) << i;
    }
    // The measured column holds the file's values normalised to unit peak-to-peak.
    double low = 1e9;
    double high = -1e9;
    for (std::size_t i = 0; i < 500; ++i) {
        low = std::min(low, withMeasured.rows[i][2]);
        high = std::max(high, withMeasured.rows[i][2]);
    }
    EXPECT_NEAR(high - low, 1.0, 1e-5);
}

TEST_F(BatchCommand, PowderConvergedGivesTheKernelsConvergedAverage) {
    ASSERT_EQ(run("pellion powder=converged --out converged.txt").status, 0);
    ASSERT_EQ(run("pellion powder=original --out original.txt").status, 0);
    ASSERT_EQ(run("pellion --out default.txt").status, 0);
    auto p = std::make_unique<rhombic::PowderParameters>();
    p->powderAverage = PowderAverage::converged;
    rhombic::simulateRhombicPowder(*p, p->simulatedTrace);
    EXPECT_EQ(file("converged.txt"), spectrumFileText(p->simulatedTrace.first(1024)));
    EXPECT_EQ(file("original.txt"), file("default.txt"));
    EXPECT_NE(file("converged.txt"), file("default.txt"));
}

// Each program with an orientation grid: the setting in its help, starting at the original
// grid; a value that is neither refused in one line; the converged average another spectrum.
TEST_F(BatchCommand, EveryPowderProgramOffersTheConvergedAverage) {
    std::vector<std::pair<std::string, std::string>> powderPrograms;
    programs::forEachProgram([&](auto entry) {
        using Entry = decltype(entry);
        const auto& table = Entry::parameters();
        if (findParameter(std::span(table), std::string_view("powder")) != nullptr) {
            powderPrograms.emplace_back(std::string(Entry::identity.name),
                                        epr::testing::shortRunAssignments<Entry>());
        }
    });
    EXPECT_GE(powderPrograms.size(), 4u);
    for (const auto& [program, setUp] : powderPrograms) {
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
