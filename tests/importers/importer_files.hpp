#pragma once

// Writing the small files that the readers' tests read.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace epr::importers::testing {

inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::filesystem::path measuredFile(const std::string& name) {
    return std::filesystem::path(EPR_MEASURED_DATA_DIR) / name;
}

}  // namespace epr::importers::testing
