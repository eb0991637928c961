#pragma once

#include "platform/dialog_procedure.hpp"
#include "platform/host.hpp"
#include "platform/resources.hpp"

namespace epr::platform {

// A program's entry: the application, the main window with its parameter dialog, the event
// loop. Returns the exit code, 0 in every case (also after a start-up failure, which shows the
// "Error" box with the program's start-up error text).
int runProgram(int argc, char** argv, const ProgramResources& resources,
               DialogProcedure& procedure);

// Makes the offscreen platform (when no other is chosen) present a screen of the given size.
// Call before the application object exists.
void useOffscreenScreen(ScreenSize screen);

}  // namespace epr::platform
