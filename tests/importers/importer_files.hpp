#pragma once

// Writing the small files that the readers' tests read.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/support/measured_data.hpp"

namespace epr::importers::testing {

inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file of the repository's measured spectra; a missing one is a failure that names it.
inline std::filesystem::path measuredFile(const std::string& name) {
    const auto present = ::epr::testing::measuredFileIsPresent(name);
    if (!present) {
        ADD_FAILURE() << present.message();
    }
    return ::epr::testing::measuredPath(name);
}

}  // namespace epr::importers::testing
