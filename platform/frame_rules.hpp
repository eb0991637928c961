#pragma once

// What every program window shares and a host shows: the shared command ids, the menu shapes,
// the accelerators, the main window's command handling, the About box texts and centerOnOwner.

#include <string>
#include <string_view>
#include <vector>

#include "platform/host.hpp"
#include "platform/resources.hpp"

namespace epr {

// Control ids of every parameter dialog.
inline constexpr int kComputeCommand = 1;
inline constexpr int kQuitCommand = 2;  // also the dialog's Escape key and close box
inline constexpr int kInfoCommand = 3;

// Menu and accelerator commands; only Exit acts.
inline constexpr int kExitCommand = 30001;
inline constexpr int kHelpContentsCommand = 30012;
inline constexpr int kAboutMenuCommand = 30015;

inline constexpr platform::Accelerator kSharedAccelerators[] = {
    {"F1", kHelpContentsCommand},
    {"Alt+?", kAboutMenuCommand},
    {"Alt+/", kAboutMenuCommand},
};

inline constexpr std::string_view kStartupErrorTitle = "Error";
inline constexpr int kExitCode = 0;

struct MenuEntry {
    std::string text;  // with & before the mnemonic and \t before a shortcut text
    int command = 0;
    bool grayed = false;
    bool separator = false;
    bool checkable = false;
    bool checked = false;
};

struct MenuColumn {
    std::string title;
    std::vector<MenuEntry> entries;
};

// The menu bar of the given shape; the full shape names the program in its About entry.
std::vector<MenuColumn> buildMenu(platform::MenuShape shape, std::string_view programName);

// The menu bar of the program: its shape with the program's own entries added.
std::vector<MenuColumn> buildMenu(const platform::ProgramResources& resources);

// The program's own menu entry of `command`, or nothing.
const platform::ExtraMenuEntry* programMenuEntry(const platform::ProgramResources& resources,
                                                 int command);

// The command an accelerator key gives, or 0.
int acceleratorCommand(const platform::ProgramResources& resources, std::string_view key);

enum class FrameAction { none, closeMainWindow };

// What the main window does with a menu or accelerator command: Exit closes it, all else is
// without effect. Accelerators give their commands to the main window like the menu: an
// accelerator of Exit ends the program, one of a program's own entry reaches its procedure.
FrameAction mainWindowCommand(int command);

// The text an About label shows: the value of the version-block key its text names, or the
// text itself when the block has no such key.
std::string aboutLabelText(const platform::ProgramResources& resources, std::string_view text);

struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

// Where a window goes to be centred over its owner and lie on the screen (size unchanged).
ScreenPoint centerOnOwner(ScreenRect window, ScreenRect owner, platform::ScreenSize screen);

}  // namespace epr
