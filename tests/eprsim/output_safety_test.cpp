// A batch run writes all its outputs or none: every output is checked before anything is
// computed, and the files are written only once the whole run has succeeded.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/batch_process.hpp"

namespace epr {
namespace {

namespace fs = std::filesystem;

class OutputSafety : public epr::testing::BatchProcessTest {
  protected:
    epr::testing::CommandOutcome run(const std::string& arguments) const {
        return runEprsim(arguments);
    }

    // Every entry of the folder except the captured streams.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory)) {
            const std::string name = entry.path().filename().string();
            if (name != "stdout.txt" && name != "stderr.txt") {
                names.push_back(name);
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(OutputSafety, RefusedOutputsLeaveNothingBehind) {
    fs::create_directory(directory / "folder");
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"quellary --out X --gvalues X", "--out and --gvalues name the same file X"},
        {"quellary --out X --gvalues ./X --force", "name the same file"},
        {"pellion --out X --out Y", "--out is given twice"},
        {"pellion --out X --plot p.png --plot q.png", "--plot is given twice"},
        {"pellion --plot q.png --screenshot q.png", "--plot and --screenshot name the same file"},
        {"pellion --out q.png --plot q.png --force", "--out and --plot name the same file"},
        {"fit pellion --exp absent.txt --vary gZ --out q.png --plot q.png", "name the same file"},
        {"dunmerrow --out a.txt --out-normal nodir/n.txt", "nodir does not exist"},
        {"dunmerrow --out a.txt --out-normal a.txt --force", "name the same file a.txt"},
        {"quellary --out a --gvalues nodir/g", "nodir does not exist"},
        {"pellion --out a --plot nodir/p.png", "nodir does not exist"},
        {"pellion --out a --screenshot nodir/p.png", "nodir does not exist"},
        {"brannock --out folder", "it is a folder"},
        {"corvanel --out a --exp absent.txt", "absent.txt"},
        {"marlinth --out a thetaSteps=10 phiSteps=10 --exp absent.txt", "absent.txt"},
        {"corvanel --figure f.svg --exp absent.txt", "absent.txt"},
        {"pellion --figure f.svg --figure g.pdf", "--figure is given twice"},
        {"pellion --figure f.eps", "--figure needs a file name ending in .svg, .pdf or .png"},
        {"pellion --figure q.png --plot q.png", "--plot and --figure name the same file"},
        {"pellion --figure nodir/f.svg", "nodir does not exist"},
        {"pellion --figure f.png --figure-dpi 2400 --figure-size 1000x800", "pixels wide"},
        {"pellion --figure f.svg --figure-size 5x100", "--figure-size width: 5 is outside"},
        {"pellion --figure f.svg --figure-size 160", "use WIDTHxHEIGHT in millimetres"},
        {"pellion --figure f.svg --figure-unit T", "(use G or mT)"},
        {"pellion --figure f.svg --figure-dpi 1e3", "bad value for --figure-dpi"},
    };
    for (const auto& c : cases) {
        const epr::testing::CommandOutcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.arguments;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos)
            << c.arguments << ": " << outcome.err;
        EXPECT_EQ(entries(), std::vector<std::string>{"folder"}) << c.arguments;
    }
}

TEST_F(OutputSafety, AWriteCutShortByAFileSizeLimitLeavesNothing) {
    // Under a limit of 2 KB per file (as on a full disk) a run ends with its message and status
    // 2, not by the limit's signal, and neither its files nor their hidden parts are left.
    for (const std::string arguments :
         {"pellion --out big.txt", "dunmerrow --out p.txt --out-normal n.txt --plot plot.png",
          "quellary --out q.txt --gvalues g.txt", "pellion --screenshot w.png"}) {
        const std::string command = "cd '" + directory.string() + "' && ulimit -f 4 && '" +
                                    EPR_BIN_DIR "/eprsim' " + arguments + " 2>stderr.txt";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw)) << arguments;
        EXPECT_EQ(WEXITSTATUS(raw), 2) << arguments;
        const std::string err = file("stderr.txt");
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << arguments << ": " << err;
        EXPECT_NE(err.find("eprsim: cannot "), std::string::npos) << arguments << ": " << err;
        EXPECT_EQ(entries(), std::vector<std::string>{}) << arguments;
    }
}

TEST_F(OutputSafety, PicturesRefuseAnExistingFileWithoutForce) {
    for (const std::string option : {"--plot", "--screenshot", "--figure"}) {
        write("old.png", "not replaced");
        const epr::testing::CommandOutcome refused =
            run("pellion --out sim.txt " + option + " old.png");
        EXPECT_EQ(refused.status, 2) << option;
        EXPECT_NE(refused.err.find("old.png: the file exists"), std::string::npos) << refused.err;
        EXPECT_EQ(file("old.png"), "not replaced");
        EXPECT_EQ(entries(), std::vector<std::string>{"old.png"}) << option;

        const epr::testing::CommandOutcome forced =
            run("pellion --out sim.txt " + option + " old.png --force");
        ASSERT_EQ(forced.status, 0) << forced.err;
        EXPECT_EQ(file("old.png").substr(1, 3), "PNG");
        EXPECT_EQ(entries(), (std::vector<std::string>{"old.png", "sim.txt"}));
        fs::remove(directory / "sim.txt");
    }
}

TEST_F(OutputSafety, AllOutputsOfARunArriveTogether) {
    const epr::testing::CommandOutcome outcome =
        run("dunmerrow --out p.txt --out-normal n.txt --plot plot.png");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(entries(), (std::vector<std::string>{"n.txt", "p.txt", "plot.png"}));
    EXPECT_NE(outcome.out.find("parallel-mode spectrum in p.txt"), std::string::npos);
    EXPECT_NE(outcome.out.find("plot drawn in plot.png"), std::string::npos);
}

TEST_F(OutputSafety, AFlatSpectrumIsStoredWithOneWarningThatSaysWhy) {
    struct Case {
        std::string arguments;
        std::string reason;
    };
    const Case cases[] = {
        {"pellion gZ=5 gY=5 gX=5", "no resonance inside the sweep 2400 ... 4400 G"},
        {"pellion fieldMin=5000 fieldMax=4000", "the sweep does not rise"},
        {"corvanel linewidth=0", "a line width is not positive"},
        {"brannock thetaSteps=10 phiSteps=5 frequency=20000", "no resonance inside the sweep"},
        {"marlinth thetaSteps=10 phiSteps=10 frequency=100", "no resonance inside the sweep"},
        {"dunmerrow gParallel=0.1", "no resonance inside the sweep"},
        {"quellary linewidth=0", "a line width is not positive"},
    };
    for (const auto& c : cases) {
        const epr::testing::CommandOutcome outcome = run(c.arguments + " --out flat.txt");
        EXPECT_EQ(outcome.status, 0) << c.arguments << ": " << outcome.err;
        EXPECT_NE(outcome.err.find("warning: the simulated spectrum is flat: " + c.reason),
                  std::string::npos)
            << c.arguments << ": " << outcome.err;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
        EXPECT_NE(file("flat.txt"), "<missing>") << c.arguments;
        fs::remove(directory / "flat.txt");
    }
    const epr::testing::CommandOutcome normal = run("pellion --out sim.txt");
    EXPECT_EQ(normal.err, "");
}

TEST_F(OutputSafety, ValuesNearTheSinglePrecisionLimitAreRefusedNotMadeInfinite) {
    std::string opposite;
    for (int i = 0; i < 40; ++i) {
        opposite += i % 2 == 0 ? "3e38\n" : "-3e38\n";
    }
    write("limit.txt", opposite);
    for (const std::string arguments : {"pellion --exp limit.txt --out sim.txt",
                                        "fallowmere --master limit.txt --convert "
                                        "--save-converted converted.txt"}) {
        const epr::testing::CommandOutcome outcome = run(arguments);
        EXPECT_EQ(outcome.status, 2) << arguments;
        EXPECT_NE(outcome.err.find("single precision"), std::string::npos) << outcome.err;
    }
    EXPECT_EQ(entries(), std::vector<std::string>{"limit.txt"});
}

}  // namespace
}  // namespace epr
