#pragma once

// Spectrum text files for the editor's tests, in a directory of their own per test.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "tests/support/scratch_folder.hpp"

namespace epr::editor {

class SpectrumFiles : public ::testing::Test {
  protected:
    std::string path(const std::string& name) const { return (directory / name).string(); }

    // One value per line, then `tail` as it is.
    std::string write(const std::string& name, const std::vector<float>& values,
                      const std::string& tail = "") const {
        std::ostringstream text;
        text.precision(9);
        for (const float v : values) {
            text << v << "\n";
        }
        text << tail;
        std::ofstream(path(name), std::ios::binary) << text.str();
        return path(name);
    }

    epr::testing::ScratchFolder scratch;
    const std::filesystem::path& directory = scratch.path();
};

// 1024 values of a derivative-shaped line around `centre` whose peak-to-peak is exactly `range`
// (its extremes set at 28 points on either side of the centre); the first value is 0.
inline std::vector<float> lineOfRange(float range, int centre = 500) {
    std::vector<float> values(1024);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const float x = (static_cast<float>(i) - static_cast<float>(centre)) / 40.0f;
        values[i] = -x * std::exp(-x * x) * range;
    }
    values[0] = 0.0f;
    values[static_cast<std::size_t>(centre - 28)] = 0.5f * range;
    values[static_cast<std::size_t>(centre + 28)] = -0.5f * range;
    return values;
}

}  // namespace epr::editor
