#pragma once

#include <string>
#include <vector>

#include "platform/dialog_procedure.hpp"
#include "platform/host.hpp"
#include "platform/resources.hpp"

namespace epr::platform {

// A program's entry: the application, the main window with its parameter dialog, the event
// loop. Returns the exit code, 0 in every case (also after a start-up failure, which shows the
// "Error" box with the program's start-up error text).
int runProgram(int argc, char** argv, const ProgramResources& resources,
               DialogProcedure& procedure);

class QtHost;

// A program started with a file argument (the first argument that is not an option, after Qt
// took its own) opens it as its load button would: the button is pressed and its file chooser
// answered with the file. A file the program refuses gets its usual signal. Returns whether a
// file was given to the program.
bool openCommandLineFile(QtHost& host, const DialogProcedure& procedure,
                         const std::vector<std::string>& arguments);

// Makes the offscreen platform (when no other is chosen) present a screen of the given size.
// Call before the application object exists.
void useOffscreenScreen(ScreenSize screen);
// Removes the screen's file of useOffscreenScreen once the application object has read it, so
// that a process ended by a signal leaves none behind (children then choose their own screen).
void forgetOffscreenScreenFile();

}  // namespace epr::platform
