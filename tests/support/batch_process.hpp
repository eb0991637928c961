#pragma once

// Runs the batch command as a user would, in a scratch folder of the test's own.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/spectrum_file.hpp"

namespace epr::testing {

struct CommandOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

// A test fixture with an empty folder that lives as long as the test.
class BatchProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        directory = std::filesystem::temp_directory_path() /
                    (std::string("epr-") +
                     ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() +
                     "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                     std::to_string(::getpid()));
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    // `eprsim ARGUMENTS` run in the folder; the arguments go through the shell as written.
    CommandOutcome runEprsim(const std::string& arguments) const {
        const std::filesystem::path out = directory / "stdout.txt";
        const std::filesystem::path err = directory / "stderr.txt";
        const std::string command = "cd '" + directory.string() + "' && '" EPR_BIN_DIR "/eprsim' " +
                                    arguments + " >'" + out.string() + "' 2>'" + err.string() + "'";
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readWholeFile(out).value_or(""),
                readWholeFile(err).value_or("")};
    }

    // A file of the folder, or "<missing>".
    std::string file(const std::string& name) const {
        return readWholeFile(directory / name).value_or("<missing>");
    }

    void write(const std::string& name, const std::string& text) const {
        std::ofstream(directory / name, std::ios::binary) << text;
    }

    std::filesystem::path directory;
};

}  // namespace epr::testing
