/*
 * Ties a temporary directory's lifetime to an object: the constructor creates it, named from test
 * and process id, and the destructor deletes it.
 */
#pragma once

// An empty folder of the running test's own, removed again when the test ends.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace epr::testing {

class ScratchFolder {
  public:
    ScratchFolder() {
        // Null outside a running test, so construct this only within one.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("epr-" + std::string(test->test_suite_name()) + "-" + test->name() + "-" +
                 std::to_string(::getpid()));
        // Clears leftovers under a reused process id, which create_directories would keep.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        // With an error code, failed removal doesn't throw from the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy's destructor would delete the folder still in use.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace epr::testing
