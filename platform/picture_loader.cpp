// The batch command's pictures come from a module loaded only when a picture is asked for, so
// that a run without pictures never loads Qt: the module sits in the lib folder beside the bin
// folder of the executable.

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <filesystem>

#include "platform/batch_pictures.hpp"

namespace epr::platform {

namespace {

constexpr const char* kModuleName = "libeprpictures.so";
constexpr const char* kEntryName = "eprRenderPictures";

using Entry = bool (*)(const ProgramResources*, DialogProcedure*, const Scenario*,
                       const PictureRequest*, std::string*);

// Follows the link /proc/self/exe, so the result depends neither on the working directory nor on
// how the program was started. An empty path means the link could not be read.
std::filesystem::path executableFolder() {
    std::array<char, 4096> buffer{};
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        return {};
    }
    return std::filesystem::path(std::string(buffer.data(), static_cast<std::size_t>(length)))
        .parent_path();
}

// Either `entry` is set and `failure` is empty, or `entry` is null and `failure` holds a text for
// the user.
struct LoadedEntry {
    Entry entry = nullptr;
    std::string failure;
};

LoadedEntry loadEntry() {
    const std::filesystem::path folder = executableFolder();
    // This reason survives only when neither candidate exists; a file that is found but unusable
    // overwrites it.
    std::string failure = "pictures need the build with the Qt windows";
    // An executable in /usr/bin gives /usr/lib/libeprpictures.so first, then
    // /usr/bin/libeprpictures.so.
    for (const std::filesystem::path& candidate :
         {folder.parent_path() / "lib" / kModuleName, folder / kModuleName}) {
        std::error_code error;
        if (!std::filesystem::exists(candidate, error)) {
            continue;
        }
        void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char* reason = ::dlerror();
            failure = "cannot load the picture module " + candidate.string() + ": " +
                      (reason != nullptr ? reason : "unknown reason");
            continue;
        }
        // Nothing checks this cast: the module's function must match Entry exactly, and must be
        // exported under the plain name, without C++ name mangling.
        if (auto* entry = reinterpret_cast<Entry>(::dlsym(module, kEntryName))) {
            return {entry, {}};
        }
        failure = "the picture module " + candidate.string() + " has no entry point";
    }
    return {nullptr, failure};
}

}  // namespace

// Finding out loads the module, which then stays loaded; a later renderPictures gets the same copy
// from dlopen.
bool picturesAvailable() {
    return loadEntry().entry != nullptr;
}

// An empty optional means success; a text is the reason for failure, from the loader or from the
// module itself.
std::optional<std::string> renderPictures(const ProgramResources& resources,
                                          DialogProcedure& procedure, const Scenario& scenario,
                                          const PictureRequest& request) {
    const LoadedEntry loaded = loadEntry();
    if (loaded.entry == nullptr) {
        return loaded.failure;
    }
    std::string failure;
    if (!loaded.entry(&resources, &procedure, &scenario, &request, &failure)) {
        return failure;
    }
    return std::nullopt;
}

}  // namespace epr::platform
