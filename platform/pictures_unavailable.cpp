/*
 * Answers each request for pictures with the reason it cannot be met, for builds without the Qt
 * windows.
 */
#include "platform/batch_pictures.hpp"

namespace epr::platform {

bool picturesAvailable() {
    return false;
}

std::optional<std::string> renderPictures(const ProgramResources&, DialogProcedure&,
                                          const Scenario&, const PictureRequest&) {
    return "pictures need the build with the Qt windows (EPR_BUILD_GUI=ON)";
}

}  // namespace epr::platform
