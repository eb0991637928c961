#pragma once

// How many bytes this process has read from files so far (the kernel's count in /proc/self/io),
// so that a test can tell how far a reader looked into a file without timing it.

#include <cstdint>
#include <fstream>
#include <string>

namespace epr::testing {

inline std::uintmax_t bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uintmax_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") {
            return value;
        }
    }
    return 0;
}

}  // namespace epr::testing
