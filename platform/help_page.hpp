#pragma once

// The program's Help window (Help > Contents, F1): its text from the resources and the table of
// its parameters made from their descriptions, compiled into the program.

#include <string>
#include <vector>

#include "platform/resources.hpp"

namespace epr::platform {

// The window's size in pixels; it is placed by placeBelowMenuBar.
inline constexpr int kHelpWindowWidth = 760;
inline constexpr int kHelpWindowHeight = 680;

struct HelpPageSection {
    std::string heading;
    std::string text;  // paragraphs parted by an empty line; "- " starts an item of a list
};

struct HelpPage {
    std::string title;  // "Pellion Help"
    // The program's sections, then "Menus and keys" from its menu bar.
    std::vector<HelpPageSection> sections;
    // Each parameter's row, with the caption its control carries in the dialog template.
    std::vector<HelpParameterRow> parameters;
};

// `loadButton` as for buildMenu.
HelpPage helpPage(const ProgramResources& resources, int loadButton);

// The page as rich text for a text browser: a heading per section, the paragraphs, then the
// parameter table.
std::string helpPageHtml(const HelpPage& page);

}  // namespace epr::platform
