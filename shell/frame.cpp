/*
 * Carries out quit and info; for other ids it returns false and does nothing, leaving them to the
 * caller.
 */
#include "shell/frame.hpp"

namespace epr {

bool handleSharedCommand(platform::DialogHost& host, int id) {
    if (id == kQuitCommand) {
        host.quit();
        return true;
    }
    if (id == kInfoCommand) {
        host.showAboutBox();
        host.requestRepaint();
        return true;
    }
    return false;
}

}  // namespace epr
