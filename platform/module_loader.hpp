#pragma once

// Parts of the batch command that need large libraries (Qt for pictures, the optimisers for
// fits) are modules loaded only when they are asked for, so that every other run starts at once.
// A module sits in the lib folder beside the executable's bin folder (or its eprsuite folder,
// as installed), or beside the executable.

#include <string>
#include <string_view>

namespace epr::platform {

struct ModuleEntry {
    void* entry = nullptr;  // the named function, or nothing
    std::string failure;    // why it was not found
};

// Loads the module (once; a module stays loaded) and finds its entry point. `missing` is the
// reason given when no module of that name exists.
ModuleEntry loadModuleEntry(std::string_view module, std::string_view entry,
                            std::string_view missing);

}  // namespace epr::platform
