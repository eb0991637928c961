#include "platform/frame_rules.hpp"

#include <algorithm>
#include <iterator>

namespace epr {

std::vector<MenuColumn> buildMenu(platform::MenuShape shape, std::string_view programName) {
    const MenuEntry separator{"", 0, false, true};
    const MenuEntry exit{"E&xit", kExitCommand, false, false};
    switch (shape) {
        case platform::MenuShape::minimal:
            return {{"&File", {exit}}};
        case platform::MenuShape::brief:
            return {{"&File", {separator, exit}}};
        case platform::MenuShape::full:
            break;
    }
    return {
        {"&File",
         {{"&New", 30002, false, false},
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
        {"&Help",
         {{"&Contents", kHelpContentsCommand, false, false},
          {"&Search for Help On...", 30013, false, false},
          {"&How to Use Help", 30014, false, false},
          separator,
          {"&About " + std::string(programName) + "...", kAboutMenuCommand, false, false}}},
    };
}

std::vector<MenuColumn> buildMenu(const platform::ProgramResources& resources) {
    std::vector<MenuColumn> columns = buildMenu(resources.menuShape, resources.name);
    for (const auto& extra : resources.menuEntries) {
        auto column = std::find_if(columns.begin(), columns.end(),
                                   [&](const MenuColumn& c) { return c.title == extra.menu; });
        if (column == columns.end()) {
            const auto help = std::find_if(columns.begin(), columns.end(),
                                           [](const MenuColumn& c) { return c.title == "&Help"; });
            column = columns.insert(help, MenuColumn{std::string(extra.menu), {}});
        }
        const MenuEntry entry{std::string(extra.text), extra.command, false, false,
                              extra.checkable,         extra.checked};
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
    return columns;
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

FrameAction mainWindowCommand(int command) {
    return command == kExitCommand ? FrameAction::closeMainWindow : FrameAction::none;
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

}  // namespace epr
