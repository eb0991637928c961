#pragma once

// The measured spectra the repository keeps in tests/data/measured (EPR_MEASURED_DATA_DIR). A
// missing one is a test failure that names the file, not a puzzling value further on.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace epr::testing {

// The path of a file of the measured-spectra folder, as a command line would give it.
inline std::string measuredPath(const std::string& file) {
    return (std::filesystem::path(EPR_MEASURED_DATA_DIR) / file).string();
}

// ASSERT_TRUE(measuredFileIsPresent("SAMPLE2.txt")) stops a test whose data are missing.
inline ::testing::AssertionResult measuredFileIsPresent(const std::string& file) {
    const std::string path = measuredPath(file);
    if (std::filesystem::is_regular_file(path)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "missing measured spectrum " << path
           << " (the repository keeps its measured spectra in tests/data/measured)";
}

// The intensity column of a measured two-column text file (field, intensity per line); empty,
// with a failure naming the file, when it is missing.
inline std::vector<double> measuredIntensities(const std::string& file) {
    std::vector<double> intensities;
    const auto present = measuredFileIsPresent(file);
    if (!present) {
        ADD_FAILURE() << present.message();
        return intensities;
    }
    std::ifstream in(measuredPath(file));
    double field = 0.0;
    double intensity = 0.0;
    while (in >> field >> intensity) {
        intensities.push_back(intensity);
    }
    return intensities;
}

}  // namespace epr::testing
