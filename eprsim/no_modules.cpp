// The static batch command loads no module: a run that needs one went to its twin before it
// began (module_handover.hpp). This definition stands in for the loader's, so that nothing in
// the static program can load a shared library.

#include "platform/module_loader.hpp"

namespace epr::platform {

ModuleEntry loadModuleEntry(std::string_view module, std::string_view, std::string_view) {
    return {nullptr, "the static eprsim loads no module (" + std::string(module) +
                         "): run the command through lib/eprsuite/eprsim-modules"};
}

}  // namespace epr::platform
