#include "eprsim/module_handover.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace epr::batch {

namespace {

// The options whose file only the picture module draws.
constexpr std::array<std::string_view, 3> kPictureFileOptions = {"--plot", "--screenshot",
                                                                 "--figure"};

std::filesystem::path executableFolder() {
    std::array<char, 4096> buffer{};
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        return {};
    }
    return std::filesystem::path(std::string(buffer.data(), static_cast<std::size_t>(length)))
        .parent_path();
}

}  // namespace

bool needsModules(std::span<const std::string_view> arguments) {
    if (!arguments.empty() && arguments[0] == "fit") {
        return true;
    }
    return std::any_of(arguments.begin(), arguments.end(), [](std::string_view argument) {
        return std::find(kPictureFileOptions.begin(), kPictureFileOptions.end(), argument) !=
               kPictureFileOptions.end();
    });
}

std::string handOverToModuleTwin(char** argv) {
    const std::filesystem::path folder = executableFolder();
    const std::string name(kModuleTwinName);
    const std::filesystem::path candidates[] = {folder.parent_path() / EPR_MODULE_FOLDER / name,
                                                folder / name};
    int error = ENOENT;
    for (const std::filesystem::path& twin : candidates) {
        ::execv(twin.c_str(), argv);
        error = errno;
        if (error != ENOENT) {
            return "cannot start " + twin.string() + ": " + std::strerror(error);
        }
    }
    return "pictures and fits need " + candidates[0].string() + ", which is not there";
}

}  // namespace epr::batch
