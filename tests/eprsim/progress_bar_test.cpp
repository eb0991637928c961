// A long batch computation shows a progress bar on stderr when stderr is a terminal (here a
// pseudo-terminal), and nothing when it is a file. Each run is stopped once it has shown what
// it shows: its output is held until the run succeeds, so none is left behind.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/batch_process.hpp"

namespace epr {
namespace {

namespace fs = std::filesystem;

// eprsim with `arguments` in `folder`; never returns in the child.
[[noreturn]] void execEprsim(const fs::path& folder, const std::vector<std::string>& arguments) {
    if (::chdir(folder.c_str()) != 0) {
        ::_exit(127);
    }
    std::vector<char*> argv;
    std::string program = EPR_BIN_DIR "/eprsim";
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

void stop(pid_t child) {
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
}

// What the run writes on its terminal until a whole bar ("] NN%") has appeared, or until a
// generous deadline that only keeps a broken build from hanging.
std::string terminalOutput(const fs::path& folder, const std::vector<std::string>& arguments) {
    int terminal = -1;
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        execEprsim(folder, arguments);
    }
    EXPECT_GT(child, 0);
    std::string shown;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline &&
           shown.find("%\x1b[K") == std::string::npos) {
        pollfd ready{terminal, POLLIN, 0};
        if (::poll(&ready, 1, 200) <= 0) {
            continue;
        }
        char buffer[512];
        const ssize_t got = ::read(terminal, buffer, sizeof buffer);
        if (got <= 0) {
            break;  // the run ended
        }
        shown.append(buffer, static_cast<std::size_t>(got));
    }
    stop(child);
    ::close(terminal);
    return shown;
}

class ProgressBar : public epr::testing::BatchProcessTest {};

TEST_F(ProgressBar, ALongRunShowsItsBarOnATerminal) {
    const std::vector<std::vector<std::string>> runs = {
        {"pellion", "thetaSteps=100000", "phiSteps=1000", "--out", "pellion.txt"},
        {"marlinth", "thetaSteps=100000", "phiSteps=999", "--out", "marlinth.txt"},
        {"brannock", "thetaSteps=100000", "phiSteps=400", "--out", "brannock.txt"},
        {"quellary", "--distributed", "stepZ=999", "distributionSteps=9999", "--out",
         "quellary.txt"},
    };
    for (const auto& arguments : runs) {
        const std::string shown = terminalOutput(directory, arguments);
        EXPECT_NE(shown.find("\r" + arguments[0] + " ["), std::string::npos)
            << arguments[0] << ": " << shown;
        EXPECT_FALSE(fs::exists(directory / arguments.back())) << arguments[0];
    }
}

TEST_F(ProgressBar, NoBarWhenStderrIsAFile) {
    const fs::path err = directory / "stderr.txt";
    const pid_t child = ::fork();
    if (child == 0) {
        const int file = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(file, STDERR_FILENO);
        execEprsim(directory,
                   {"pellion", "thetaSteps=100000", "phiSteps=1000", "--out", "pellion.txt"});
    }
    ASSERT_GT(child, 0);
    // Well past the half second after which a terminal gets its bar.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    stop(child);
    EXPECT_EQ(file("stderr.txt"), "");
    EXPECT_FALSE(fs::exists(directory / "pellion.txt"));
}

}  // namespace
}  // namespace epr
