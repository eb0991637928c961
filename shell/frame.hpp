#pragma once

// The frame logic of every parameter dialog: the commands all dialogs share.

#include "platform/frame_rules.hpp"
#include "platform/host.hpp"

namespace epr {

// Quit (2) and Info (3), the commands every dialog shares. Returns true when `id` was one.
bool handleSharedCommand(platform::DialogHost& host, int id);

}  // namespace epr
