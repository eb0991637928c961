#pragma once

// Runs the batch command as a user would, in a scratch folder of the test's own.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/spectrum_file.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::testing {

struct CommandOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

// A test fixture with an empty folder of its own that lives as long as the test.
class BatchProcessTest : public ::testing::Test {
  protected:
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

    ScratchFolder scratch;
    const std::filesystem::path& directory = scratch.path();
};

}  // namespace epr::testing
