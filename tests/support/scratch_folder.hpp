#pragma once

// An empty folder of the running test's own, removed again when the test ends.
//
// It lies in $TMPDIR (the system's temporary folder when that is not set) and is made by
// mkdtemp: a fresh name that no other run, user or test holds, readable by its owner only. The
// name starts with the test's names, every character other than a letter, a digit, '-', '_' or
// '.' replaced by '_' (a parameterised suite is named "Batch/Programs"), so that it is one
// folder of the temporary folder and never a path below another.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace epr::testing {

// `text` with every character outside [A-Za-z0-9._-] replaced by '_', at most 96 of them.
inline std::string scratchName(std::string_view text) {
    std::string name;
    for (const char c : text.substr(0, 96)) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        name += kept ? c : '_';
    }
    return name;
}

class ScratchFolder {
  public:
    // Named after the running test.
    ScratchFolder() : ScratchFolder(runningTestName()) {}

    // Named after `label`, for a folder outside a test.
    explicit ScratchFolder(std::string_view label) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("epr-" + scratchName(label) + "-XXXXXX"))
                .string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::filesystem::filesystem_error(
                "cannot make a scratch folder", pattern,
                std::error_code(errno, std::generic_category()));
        }
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    static std::string runningTestName() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        if (test == nullptr) {
            return "test";
        }
        return std::string(test->test_suite_name()) + "-" + test->name();
    }

    std::filesystem::path path_;
};

}  // namespace epr::testing
