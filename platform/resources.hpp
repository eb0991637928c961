#pragma once

// A program's resources as data: the parameter dialog template, the menu shape, the
// accelerators, the About box and the version block. Both hosts build their windows from this;
// nothing about a particular program lives in platform/.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/program_icon.hpp"

namespace epr::platform {

enum class ControlKind {
    pushButton,
    edit,
    checkBox,     // automatic check box: a click flips it, then the command arrives
    radioButton,  // automatic radio button; see style::groupStart
    label,        // static text
    groupBox,     // titled frame drawn around other controls
    icon,         // the program's icon
    progressBar,
    trackBar,
    upDown,      // two arrow buttons that step a position and write it into their buddy
    blackFrame,  // narrow black rectangle that separates blocks
    separator,   // horizontal line
    // A drop-down list of choices: the procedure gives its items and the chosen one, a person
    // picks another from the list, with Up and Down or by typing its first letters. As in
    // dialog templates, its height is that of the open list; closed it is one line high.
    comboBox,
};

using StyleFlags = unsigned;

namespace style {
inline constexpr StyleFlags none = 0;
inline constexpr StyleFlags defaultButton = 1u << 0;  // push button triggered by Enter
inline constexpr StyleFlags multiLine = 1u << 1;      // button caption or edit text wraps
inline constexpr StyleFlags hidden = 1u << 2;         // exists but is not shown
inline constexpr StyleFlags readOnly = 1u << 3;       // edit that cannot be typed into
inline constexpr StyleFlags centred = 1u << 4;        // edit or label text centred
inline constexpr StyleFlags numbersOnly = 1u << 5;    // edit that accepts only digits
inline constexpr StyleFlags alignRight = 1u << 6;     // label text right-aligned
inline constexpr StyleFlags vertical = 1u << 7;       // progress bar or up-down standing upright
inline constexpr StyleFlags smooth = 1u << 8;         // progress bar without segments
inline constexpr StyleFlags noTicks = 1u << 9;        // track bar without tick marks
inline constexpr StyleFlags arrowKeys = 1u << 10;     // up-down also stepped by the arrow keys
inline constexpr StyleFlags setBuddyInt = 1u << 11;   // up-down writes its position into the buddy
// Radio buttons that follow each other in the template form one group (checking one clears the
// others); this style on a radio button starts a new group right after the previous one.
inline constexpr StyleFlags groupStart = 1u << 12;
inline constexpr StyleFlags disabled = 1u << 13;  // shown grey, takes no input
}  // namespace style

// Position and size in dialog units: x units are a quarter, y units an eighth of the dialog
// font's base units.
struct DialogRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Static decoration that no procedure addresses.
inline constexpr int kStaticId = -1;

struct ControlTemplate {
    int id = kStaticId;
    ControlKind kind = ControlKind::label;
    std::string_view caption;
    DialogRect rect;
    StyleFlags styles = style::none;
    // The parameter-record field the control edits ("fieldMin"); the batch command types into
    // a control by this name.
    std::string_view fieldName = {};
    // Up-down only: the id of its buddy edit; 0 takes the control before it in the template.
    int buddy = 0;
    // What the captions beside the control call it ("g-value Z"), for listings of the fields;
    // empty where no caption stands beside it.
    std::string_view label = {};

    bool has(StyleFlags flags) const { return (styles & flags) == flags; }
};

struct DialogTemplate {
    int resourceId = 101;
    std::string_view caption;
    int width = 850;  // dialog units
    int height = 100;
    std::string_view fontName = "Microsoft Sans Serif";
    int fontPoints = 8;
    std::span<const ControlTemplate> controls;
};

enum class MenuShape {
    full,     // File, Edit and Help menus, only Exit acting
    brief,    // File with separator and Exit
    minimal,  // File with Exit
};

// A menu entry of the program's own beside the shared menu shape: it goes into the menu of the
// given title (a new one before Help when the shape has none), and choosing it sends the dialog
// procedure command(id, Notification::menu). A checkable entry flips its check mark first.
struct ExtraMenuEntry {
    std::string_view menu;  // "&Fit"
    std::string_view text;  // "&Start fit\tF5"
    int command = 0;
    bool checkable = false;
    bool checked = false;  // at start
};

// A key of the accelerator table in the notation "F1", "Alt+?", "Ctrl+Z".
struct Accelerator {
    std::string_view key;
    int command = 0;
};

// A label of the About box. Its text is a version-block key ("CompanyName") that the box
// replaces by the key's value, or a plain text kept as it is.
struct AboutLabel {
    int id = kStaticId;
    std::string_view text;
};

struct AboutBoxTemplate {
    std::string_view caption;
    std::string_view buttonCaption = "OK";
    std::span<const AboutLabel> labels;           // ids 1001 ... shown top to bottom
    std::span<const std::string_view> sentences;  // below the separator line
};

struct VersionEntry {
    std::string_view key;
    std::string_view value;
};

// A section of the program's Help window: a heading and its text (paragraphs parted by an
// empty line).
struct HelpSection {
    std::string_view heading;
    std::string_view text;
};

// A row of the Help window's parameter table, made from the parameter's description.
struct HelpParameterRow {
    std::string name;     // the batch name ("c1.gZ")
    std::string label;    // the caption beside its control, when it has one
    std::string unit;     // or the choices ("on|off", "absolute|relative")
    std::string start;    // the value at start
    std::string accepts;  // what its rule takes, when it has one
    std::string meaning;
};

struct ProgramResources {
    std::string_view name;              // window class, title, icon, menu and accelerators
    std::string_view startupErrorText;  // shown in the "Error" box when start-up fails
    DialogTemplate dialog;
    MenuShape menuShape = MenuShape::brief;
    std::span<const ExtraMenuEntry> menuEntries = {};
    std::span<const Accelerator> accelerators;
    // The store button Ctrl+S presses (its first; 0: none).
    int storeButton = 0;
    // The Help window: the program's text and its parameter table (from its descriptions).
    std::span<const HelpSection> help = {};
    std::vector<HelpParameterRow> (*helpParameters)() = nullptr;
    AboutBoxTemplate about;
    std::string_view versionLanguage = "040904E4";
    std::span<const VersionEntry> versionBlock;
    // The program's icon (window, About box, menu entry); none: the suite's.
    ProgramIconShape (*icon)() = nullptr;

    const ControlTemplate* control(int id) const {
        for (const auto& c : dialog.controls) {
            if (c.id == id) {
                return &c;
            }
        }
        return nullptr;
    }
    // The id of the control that edits the named field, or nothing.
    std::optional<int> controlForField(std::string_view field) const {
        for (const auto& c : dialog.controls) {
            if (!c.fieldName.empty() && c.fieldName == field) {
                return c.id;
            }
        }
        return std::nullopt;
    }
};

// The icon the program's windows, About box and menu entry show.
inline ProgramIconShape iconOf(const ProgramResources& resources) {
    return resources.icon != nullptr ? resources.icon() : suiteIcon();
}

}  // namespace epr::platform
