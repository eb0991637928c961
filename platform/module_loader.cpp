/*
 * Finds a function in a shared library by trying folders placed relative to the running
 * executable. The first candidate that loads and has the entry ends the search. A file that does
 * not exist is passed over silently, while one that fails replaces the failure text, so the caller
 * gets the last failure met, or `missing` when no candidate existed.
 */
#include "platform/module_loader.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <filesystem>

namespace epr::platform {

namespace {

std::filesystem::path executableFolder() {
    std::array<char, 4096> buffer{};
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        return {};
    }
    // readlink writes no terminating null, so the returned length marks the end of the path.
    return std::filesystem::path(std::string(buffer.data(), static_cast<std::size_t>(length)))
        .parent_path();
}

}  // namespace

ModuleEntry loadModuleEntry(std::string_view module, std::string_view entry,
                            std::string_view missing) {
    const std::filesystem::path folder = executableFolder();
    const std::string name(module);
    std::string failure(missing);
    for (const std::filesystem::path& candidate :
         {folder.parent_path() / "lib" / name, folder.parent_path() / "lib" / "eprsuite" / name,
          folder / name}) {
        std::error_code error;
        if (!std::filesystem::exists(candidate, error)) {
            continue;
        }
        void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* reason = ::dlerror();
            failure = "cannot load " + candidate.string() + ": " +
                      (reason != nullptr ? reason : "unknown reason");
            continue;
        }
        if (void* found = ::dlsym(handle, std::string(entry).c_str())) {
            // The handle is not closed, because the pointer is valid only while the module stays
            // loaded.
            return {found, {}};
        }
        failure = candidate.string() + " has no entry point " + std::string(entry);
    }
    return {nullptr, failure};
}

}  // namespace epr::platform
