#include "platform/frame_rules.hpp"

#include <algorithm>
#include <iterator>

namespace epr {

std::vector<MenuColumn> buildMenu(platform::MenuShape shape, std::string_view programName) {
    const MenuEntry separator{"", 0, false, true};
    const MenuEntry exit{"E&xit\tCtrl+Q", kExitCommand, false, false};
    const MenuColumn help{
        "&Help",
        {{"&Contents\tF1", kHelpContentsCommand, false, false},
         separator,
         {"&About " + std::string(programName) + "...", kAboutMenuCommand, false, false}}};
    switch (shape) {
        case platform::MenuShape::minimal:
            return {{"&File", {exit}}, help};
        case platform::MenuShape::brief:
            return {{"&File", {separator, exit}}, help};
        case platform::MenuShape::full:
            break;
    }
    return {
        {"&File",
         {{"&New", kNewCommand, false, false},
          {"&Open...", 30003, true, false},
          {"&Save", 30004, true, false},
          {"Save &As...", 30005, true, false},
          separator,
          {"&Print...", 30006, true, false},
          {"P&rint Setup...", 30007, true, false},
          separator,
          exit}},
        {"&Edit",
         {{"&Undo\tCtrl+Z", 30008, true, false},
          separator,
          {"Cu&t\tCtrl+X", 30009, true, false},
          {"&Copy\tCtrl+C", 30010, true, false},
          {"&Paste\tCtrl+V", 30011, true, false}}},
        help,
    };
}

namespace {

// A button's caption as a menu entry's text: one line, no mnemonic of its own, "..." since it
// opens a file chooser, and the shortcut.
std::string buttonEntryText(const platform::ProgramResources& resources, int button,
                            std::string_view shortcut) {
    const platform::ControlTemplate* control = resources.control(button);
    std::string text;
    for (const char c : control == nullptr ? std::string_view() : control->caption) {
        if (c == '&') {
            continue;
        }
        text += c == '\n' ? ' ' : c;
    }
    return text + "\xE2\x80\xA6\t" + std::string(shortcut);
}

void addToColumn(std::vector<MenuColumn>& columns, std::string_view title, const MenuEntry& entry) {
    auto column = std::find_if(columns.begin(), columns.end(),
                               [&](const MenuColumn& c) { return c.title == title; });
    if (column == columns.end()) {
        const auto help = std::find_if(columns.begin(), columns.end(),
                                       [](const MenuColumn& c) { return c.title == "&Help"; });
        column = columns.insert(help, MenuColumn{std::string(title), {}});
    }
    // A program's entry of the File menu goes above Exit and the separator before it.
    auto at = column->entries.end();
    if (at != column->entries.begin() && std::prev(at)->command == kExitCommand) {
        --at;
        if (at != column->entries.begin() && std::prev(at)->separator) {
            --at;
        }
    }
    column->entries.insert(at, entry);
}

}  // namespace

std::vector<MenuColumn> buildMenu(const platform::ProgramResources& resources, int loadButton) {
    std::vector<MenuColumn> columns = buildMenu(resources.menuShape, resources.name);
    if (loadButton != 0 && resources.control(loadButton) != nullptr) {
        addToColumn(columns, "&File",
                    {buttonEntryText(resources, loadButton, "Ctrl+O"), kLoadCommand, false, false});
    }
    if (resources.storeButton != 0 && resources.control(resources.storeButton) != nullptr) {
        addToColumn(columns, "&File",
                    {buttonEntryText(resources, resources.storeButton, "Ctrl+S"), kStoreCommand,
                     false, false});
    }
    for (const auto& extra : resources.menuEntries) {
        addToColumn(
            columns, extra.menu,
            {std::string(extra.text), extra.command, false, false, extra.checkable, extra.checked});
    }
    return columns;
}

char mnemonicOf(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&') {
            if (text[i + 1] == '&') {
                ++i;  // "&&" is an ampersand
                continue;
            }
            const char c = text[i + 1];
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    return 0;
}

std::vector<std::size_t> menusOpenedFromTheDialog(const platform::ProgramResources& resources,
                                                  const std::vector<MenuColumn>& menu) {
    std::vector<std::size_t> opened;
    for (std::size_t i = 0; i < menu.size(); ++i) {
        const char letter = mnemonicOf(menu[i].title);
        const bool claimed =
            std::any_of(resources.dialog.controls.begin(), resources.dialog.controls.end(),
                        [letter](const platform::ControlTemplate& c) {
                            return mnemonicOf(c.caption) == letter;
                        });
        if (letter != 0 && !claimed) {
            opened.push_back(i);
        }
    }
    return opened;
}

const platform::ExtraMenuEntry* programMenuEntry(const platform::ProgramResources& resources,
                                                 int command) {
    for (const auto& extra : resources.menuEntries) {
        if (extra.command == command) {
            return &extra;
        }
    }
    return nullptr;
}

int acceleratorCommand(const platform::ProgramResources& resources, std::string_view key) {
    for (const auto& accelerator : resources.accelerators) {
        if (accelerator.key == key) {
            return accelerator.command;
        }
    }
    return 0;
}

FrameAction mainWindowCommand(const platform::ProgramResources& resources, int loadButton,
                              int command) {
    switch (command) {
        case kExitCommand:
            return {FrameActionKind::closeMainWindow};
        case kLoadCommand:
            return loadButton != 0 ? FrameAction{FrameActionKind::pressButton, loadButton}
                                   : FrameAction{};
        case kStoreCommand:
            return resources.storeButton != 0
                       ? FrameAction{FrameActionKind::pressButton, resources.storeButton}
                       : FrameAction{};
        case kHelpContentsCommand:
            return {FrameActionKind::showHelp};
        case kAboutMenuCommand:
            return {FrameActionKind::showAbout};
        default:
            return {};
    }
}

bool isProcedureMenuCommand(const platform::ProgramResources& resources, int command) {
    return programMenuEntry(resources, command) != nullptr ||
           (command == kNewCommand && resources.menuShape == platform::MenuShape::full);
}

std::string aboutLabelText(const platform::ProgramResources& resources, std::string_view text) {
    for (const auto& entry : resources.versionBlock) {
        if (entry.key == text) {
            return std::string(entry.value);
        }
    }
    return std::string(text);
}

ScreenPoint centerOnOwner(ScreenRect window, ScreenRect owner, platform::ScreenSize screen) {
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    ScreenPoint p{owner.left + ((owner.right - owner.left) - width) / 2,
                  owner.top + ((owner.bottom - owner.top) - height) / 2};
    if (p.x < 0) {
        p.x = 0;
    } else if (p.x + width > screen.width) {
        p.x = screen.width - width;
    }
    if (p.y < 0) {
        p.y = 0;
    } else if (p.y + height > screen.height) {
        p.y = screen.height - height;
    }
    return p;
}

ScreenPoint placeBelowMenuBar(ScreenRect window, ScreenRect plot, int menuBarBottom,
                              platform::ScreenSize screen) {
    ScreenPoint p = centerOnOwner(window, plot, screen);
    p.y = std::max(p.y, menuBarBottom);
    return p;
}

ScreenPoint placeBesideOwner(ScreenRect window, ScreenRect owner, int menuBarBottom,
                             platform::ScreenSize screen) {
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    ScreenPoint p;
    if (screen.width - owner.right >= width) {
        p.x = owner.right;
    } else if (owner.left >= width) {
        p.x = owner.left - width;
    } else {
        p.x = std::max(0, screen.width - width);
    }
    const int lowest = std::max(menuBarBottom, screen.height - height);
    p.y = std::max(menuBarBottom, std::min(std::max(owner.top, menuBarBottom), lowest));
    return p;
}

}  // namespace epr
