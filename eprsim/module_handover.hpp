#pragma once

// The batch command is one static program, so that a run starts with next to nothing for the
// loader to do. A static program cannot load the picture and fit modules (they bring the shared
// C++ runtime and, for pictures, Qt), so a run that needs one is handed, before anything else
// happens, to the batch command's twin linked against the shared libraries
// (lib/eprsuite/eprsim-modules), which runs it exactly as given and loads the modules itself.
// No module is ever loaded into the static program, so no object of the C++ library crosses
// between two copies of it.

#include <span>
#include <string>
#include <string_view>

namespace epr::batch {

// The twin's file name, in the suite's private lib folder (or beside the executable).
inline constexpr std::string_view kModuleTwinName = "eprsim-modules";

// True when the arguments ask for what only a module does: a fit, or a picture (--plot,
// --screenshot, --figure). A value that happens to read like one of these options only sends the
// run to the twin, which runs it the same way.
bool needsModules(std::span<const std::string_view> arguments);

// Replaces this process by the twin with the same arguments (argv as main received it); comes
// back only when that is impossible, with the reason.
std::string handOverToModuleTwin(char** argv);

}  // namespace epr::batch
