// A batch run writes all its outputs or none: every output is checked before anything is
// computed, and the files are written only once the whole run has succeeded.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/batch_process.hpp"
#include "tests/support/every_program.hpp"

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
        {"pellion --figure f.svg --figure g.pdf", "--figure is given twice"},
        {"pellion --figure f.eps", "--figure needs a file name ending in .svg, .pdf or .png"},
        {"pellion --figure q.png --plot q.png", "--plot and --figure name the same file"},
        {"pellion --figure nodir/f.svg", "nodir does not exist"},
        {"pellion --figure f.png --figure-dpi 2400 --figure-size 1000x800", "pixels wide"},
        {"pellion --figure f.svg --figure-size 5x100", "--figure-size width: 5 is outside"},
        {"pellion --figure f.svg --figure-size 160", "use WIDTHxHEIGHT in millimetres"},
        {"pellion --figure f.svg --figure-unit T", "(use G or mT)"},
        {"pellion --figure f.svg --figure-dpi 1e3", "bad value for --figure-dpi"},
        {"pellion --out ''", "--out needs a file name, not an empty one"},
        {"pellion --out a --exp missing.DSC", "missing.DSC: BES3T: No such file or directory"},
        {"pellion --out " + std::string(256, 'n'), "File name too long"},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Every simulator checks its outputs and its input before it computes.
    for (const auto& program : epr::testing::everyBatchProgram()) {
        if (!epr::testing::isSimulator(program.identity)) {
            continue;
        }
        const std::string simulator = program.name() + " " + program.shortRun;
        all.push_back({simulator + " --out folder", "it is a folder"});
        all.push_back({simulator + " --out a --exp absent.txt", "absent.txt"});
        all.push_back({simulator + " --figure f.svg --exp absent.txt", "absent.txt"});
    }
    for (const auto& c : all) {
        const epr::testing::CommandOutcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.arguments;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos)
            << c.arguments << ": " << outcome.err;
        EXPECT_EQ(entries(), std::vector<std::string>{"folder"}) << c.arguments;
    }
}

TEST_F(OutputSafety, OnlyAFileOrANewNameIsAnOutputAndNeverAnInput) {
    // Every output option goes through the same check; --out stands for them, and a few other
    // options and programs show that they share it.
    write("file.txt", "old");
    std::string spectrum;
    for (int i = 0; i < 30; ++i) {
        spectrum += std::to_string(i % 7) + "\n";
    }
    write("exp.txt", spectrum);
    fs::create_hard_link(directory / "exp.txt", directory / "second.txt");
    fs::create_symlink("file.txt", directory / "link");
    fs::create_symlink("file.txt", directory / "link.png");
    fs::create_symlink("nowhere", directory / "dangling");
    fs::create_directory(directory / "folder");
    ASSERT_EQ(::mkfifo((directory / "fifo").c_str(), 0644), 0);
    // A device node only in the scratch folder, and only where one may be made.
    const bool device = ::mknod((directory / "device").c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;
    for (const std::string name : {"bes3t.dsc", "bes3t.dta"}) {
        fs::copy_file(EPR_TEST_DATA_DIR "/measured/strong1" + fs::path(name).extension().string(),
                      directory / name);
    }
    const std::vector<std::string> fixture = entries();

    const std::string simulation = "pellion thetaSteps=10 phiSteps=10 --exp exp.txt --out ";
    struct Case {
        std::string arguments;
        std::string refused;  // the message with and without --force; empty: stored
        std::string refusedWithoutForce;
    };
    std::vector<Case> cases = {
        {simulation + "file.txt", "", "file.txt: the file exists (give --force to replace it)"},
        {simulation + "new.txt", "", ""},
        {simulation + "link", "link: it is a symbolic link; give the file itself", ""},
        {simulation + "dangling", "dangling: it is a symbolic link; give the file itself", ""},
        {simulation + "folder", "folder: it is a folder", ""},
        {simulation + "fifo", "fifo: it is a fifo (named pipe); only a file is replaced", ""},
        {simulation + "exp.txt", "exp.txt: it is a file this run reads (--exp exp.txt)", ""},
        {simulation + "second.txt", "second.txt: it is a file this run reads (--exp exp.txt)", ""},
        {"pellion --plot link.png --out-xy x.txt", "link.png: it is a symbolic link", ""},
        {"convert bes3t.dsc bes3t.dta", "bes3t.dta: it is a file this run reads (IN bes3t.dsc)",
         ""},
        {"fallowmere --master exp.txt --convert --save-converted second.txt",
         "second.txt: it is a file this run reads (--master exp.txt)", ""},
    };
    if (device) {
        cases.push_back({simulation + "device", "device: it is a device", ""});
    }
    for (const auto& c : cases) {
        for (const bool force : {false, true}) {
            const std::string arguments = c.arguments + (force ? " --force" : "");
            const std::string refused =
                !force && !c.refusedWithoutForce.empty() ? c.refusedWithoutForce : c.refused;
            const epr::testing::CommandOutcome outcome = run(arguments);
            if (refused.empty()) {
                EXPECT_EQ(outcome.status, 0) << arguments << ": " << outcome.err;
            } else {
                EXPECT_EQ(outcome.status, 2) << arguments;
                EXPECT_NE(outcome.err.find("cannot store " + refused), std::string::npos)
                    << arguments << ": " << outcome.err;
            }
            // Nothing but the new file came or went, and every kept entry is what it was.
            std::vector<std::string> expected = fixture;
            if (outcome.status == 0 && c.arguments.ends_with("new.txt")) {
                expected.push_back("new.txt");
                std::sort(expected.begin(), expected.end());
            }
            EXPECT_EQ(entries(), expected) << arguments;
            fs::remove(directory / "new.txt");
            EXPECT_EQ(file("exp.txt"), spectrum) << arguments;
            EXPECT_EQ(fs::read_symlink(directory / "link"), "file.txt") << arguments;
            EXPECT_TRUE(fs::is_fifo(directory / "fifo")) << arguments;
            EXPECT_TRUE(!device || fs::is_character_file(directory / "device")) << arguments;
            EXPECT_EQ(fs::file_size(directory / "bes3t.dta"),
                      fs::file_size(EPR_TEST_DATA_DIR "/measured/strong1.dta"));
        }
        write("file.txt", "old");
    }
}

TEST_F(OutputSafety, AnEndingSignalStopsALongRunAndLeavesNothing) {
    // The run's own temporary files (the offscreen screen's description) are looked for too.
    const epr::testing::ScratchFolder temporary("OutputSafety-temporary");
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const pid_t child = ::fork();
        if (child == 0) {
            for (const int ending : {SIGINT, SIGTERM, SIGHUP}) {
                ::signal(ending, SIG_DFL);  // as started from a terminal
            }
            if (::chdir(directory.c_str()) != 0 ||
                ::setenv("TMPDIR", temporary.path().c_str(), 1) != 0) {
                ::_exit(127);
            }
            // Many seconds of work at the largest grid, were it not stopped.
            ::execl(EPR_BIN_DIR "/eprsim", "eprsim", "pellion", "thetaSteps=100000",
                    "phiSteps=1000", "--out", "a.txt", "--out-xy", "b.txt", "--plot", "p.png",
                    "--screenshot", "s.png", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(child, 0);
        // The pictures' hidden files are there once the program window runs its scenario.
        const auto started = std::chrono::steady_clock::now();
        while (entries().size() < 2 &&
               std::chrono::steady_clock::now() - started < std::chrono::seconds(60)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_EQ(entries().size(), 2u) << "the run did not start";
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // well into the work
        ::kill(child, signal);
        int status = 0;
        // Only a run that ignores the signal could make this wait long: the deadline keeps it
        // from hanging the test.
        for (int waited = 0; ::waitpid(child, &status, WNOHANG) == 0; ++waited) {
            if (waited == 3000) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal)
            << "signal " << signal << ": status " << status;
        EXPECT_EQ(entries(), std::vector<std::string>{}) << "signal " << signal;
        for (const auto& entry : fs::directory_iterator(temporary.path())) {
            EXPECT_FALSE(entry.path().filename().string().starts_with("epr-"))
                << "signal " << signal << " left " << entry.path();
        }
    }
}

TEST_F(OutputSafety, AFolderThatCannotTakeTheFileIsRefusedBeforeTheRun) {
    // A full and a read-only file system of the test's own, in a mount namespace; the measured
    // file that does not exist would be the first error of a run that looked at its outputs
    // late.
    write("mounted.sh",
          "set -e\n"
          "mount -t tmpfs -o size=64k none \"$1\"\n"
          "cd \"$1\"\n"
          "dd if=/dev/zero of=fill bs=4k count=64 2>/dev/null || true\n"
          "\"$2\" pellion --exp absent.txt --out a.txt 2>>../full.txt || true\n"
          "rm fill\n"
          "mount -o remount,ro \"$1\"\n"
          "\"$2\" pellion --exp absent.txt --out b.txt 2>>../full.txt || true\n");
    fs::create_directory(directory / "mount");
    const std::string command = "unshare -r -m sh '" + (directory / "mounted.sh").string() + "' '" +
                                (directory / "mount").string() +
                                "' '" EPR_BIN_DIR "/eprsim' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        GTEST_SKIP() << "no mount namespace of the test's own here";
    }
    EXPECT_EQ(file("full.txt"),
              "eprsim: cannot store a.txt: No space left on device\n"
              "eprsim: cannot store b.txt: the folder . cannot be written (Read-only file "
              "system)\n");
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
    std::vector<Case> cases = {
        {"pellion gZ=5 gY=5 gX=5", "no resonance inside the sweep 2400 ... 4400 G"},
        {"pellion fieldMin=5000 fieldMax=4000", "the sweep does not rise"},
        {"corvanel linewidth=0", "a line width is not positive"},
        {"quellary linewidth=0", "a line width is not positive"},
    };
    // Every simulator tells where its lines lie when none is inside the sweep.
    for (const auto& program : epr::testing::everyBatchProgram()) {
        if (epr::testing::isSimulator(program.identity)) {
            cases.push_back({program.name() + " " + program.shortRun + " fieldMin=100 fieldMax=110",
                             "no resonance inside the sweep 100 ... 110 G (the lines lie above"});
        }
    }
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
