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

// Menu and accelerator commands of the frame.
inline constexpr int kExitCommand = 30001;
inline constexpr int kNewCommand = 30002;  // the program's fields back to their start values
inline constexpr int kHelpContentsCommand = 30012;
inline constexpr int kAboutMenuCommand = 30015;
// The File menu's entries that press the program's load button and its first store button.
inline constexpr int kLoadCommand = 30020;
inline constexpr int kStoreCommand = 30021;
// "Export Figure..." in the File menu of every program (shell/figure_export.hpp answers it).
inline constexpr int kExportFigureCommand = 30102;

// The keys every program takes wherever the focus is in its windows.
inline constexpr platform::Accelerator kSharedAccelerators[] = {
    {"F1", kHelpContentsCommand}, {"Alt+?", kAboutMenuCommand}, {"Alt+/", kAboutMenuCommand},
    {"Ctrl+O", kLoadCommand},     {"Ctrl+S", kStoreCommand},    {"Ctrl+E", kExportFigureCommand},
    {"Ctrl+Q", kExitCommand},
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

// The menu bar of the given shape, with a Help menu (Contents, About naming the program) in
// every shape.
std::vector<MenuColumn> buildMenu(platform::MenuShape shape, std::string_view programName);

// The menu bar of the program: its shape with the entries that press its load button
// (`loadButton`, 0: none) and its first store button, then its own entries, in the File menu
// above Exit.
std::vector<MenuColumn> buildMenu(const platform::ProgramResources& resources, int loadButton = 0);

// The letter after the '&' of a menu title or caption, in lower case; 0 when it has none.
char mnemonicOf(std::string_view text);

// The menus that Alt and their letter opens from the parameter dialog too (its own window):
// the columns of `menu` whose letter no caption of the dialog claims.
std::vector<std::size_t> menusOpenedFromTheDialog(const platform::ProgramResources& resources,
                                                  const std::vector<MenuColumn>& menu);

// The program's own menu entry of `command`, or nothing.
const platform::ExtraMenuEntry* programMenuEntry(const platform::ProgramResources& resources,
                                                 int command);

// The command an accelerator key gives, or 0.
int acceleratorCommand(const platform::ProgramResources& resources, std::string_view key);

enum class FrameActionKind {
    none,             // the greyed entries (Open, Save, Print, Edit)
    closeMainWindow,  // Exit
    pressButton,      // the load or store entry: a click on the dialog's button
    showHelp,         // Help > Contents, F1
    showAbout,        // Help > About, Alt+?
};

struct FrameAction {
    FrameActionKind kind = FrameActionKind::none;
    int button = 0;  // pressButton: the dialog's control
    friend bool operator==(const FrameAction&, const FrameAction&) = default;
};

// What the main window does with a menu or accelerator command that is not one of the
// program's own entries (those reach its procedure, as File > New does). Accelerators give
// their commands to the main window like the menu.
FrameAction mainWindowCommand(const platform::ProgramResources& resources, int loadButton,
                              int command);

// True when the command goes to the dialog procedure as command(id, Notification::menu): the
// program's own entries and File > New.
bool isProcedureMenuCommand(const platform::ProgramResources& resources, int command);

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

// The menu bar is a strip across the main window's top at most this high; the parameter dialog
// stands on its lower edge, so that every menu stays in sight.
inline constexpr int kMenuBarMaxHeight = 24;

// Where a further window of the program (a panel, the Help window) goes: centred over the
// plot, on the screen, and never over the menu bar (its top at `menuBarBottom` or lower).
ScreenPoint placeBelowMenuBar(ScreenRect window, ScreenRect plot, int menuBarBottom,
                              platform::ScreenSize screen);

// Where a panel that works on the plot (the Fit panel) goes: beside the main window where the
// screen has room for it (right, else left), else at the screen's right edge, over the plot's
// high-field end; its top level with the main window's and never over the menu bar, the whole
// panel on the screen where it fits.
ScreenPoint placeBesideOwner(ScreenRect window, ScreenRect owner, int menuBarBottom,
                             platform::ScreenSize screen);

inline bool overlaps(const ScreenRect& a, const ScreenRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace epr
