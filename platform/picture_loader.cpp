// The batch command's pictures come from a module loaded only when a picture is asked for, so
// that a run without pictures never loads Qt: the module sits in the suite's private lib folder
// (lib/eprsuite) beside the bin folder of the executable, in the build tree as when installed.

#include "platform/batch_pictures.hpp"
#include "platform/module_loader.hpp"

namespace epr::platform {

namespace {

using Entry = bool (*)(const ProgramResources*, DialogProcedure*, const Scenario*,
                       const PictureRequest*, std::string*);

ModuleEntry loadEntry() {
    return loadModuleEntry("libeprpictures.so", "eprRenderPictures",
                           "pictures need the build with the Qt windows");
}

}  // namespace

bool picturesAvailable() {
    return loadEntry().entry != nullptr;
}

std::optional<std::string> renderPictures(const ProgramResources& resources,
                                          DialogProcedure& procedure, const Scenario& scenario,
                                          const PictureRequest& request) {
    const ModuleEntry loaded = loadEntry();
    if (loaded.entry == nullptr) {
        return loaded.failure;
    }
    std::string failure;
    if (!reinterpret_cast<Entry>(loaded.entry)(&resources, &procedure, &scenario, &request,
                                               &failure)) {
        return failure;
    }
    return std::nullopt;
}

}  // namespace epr::platform
