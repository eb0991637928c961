#include "platform/help_page.hpp"

#include <string_view>

#include "platform/frame_rules.hpp"

namespace epr::platform {

namespace {

std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Paragraphs parted by an empty line; a line starting with "- " is an item of a list.
void appendText(std::string& html, std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find("\n\n", at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view paragraph = text.substr(at, end - at);
        if (paragraph.starts_with("- ")) {
            html += "<ul>";
            std::size_t line = 0;
            while (line < paragraph.size()) {
                std::size_t next = paragraph.find("\n- ", line);
                if (next == std::string_view::npos) {
                    next = paragraph.size();
                }
                html += "<li>" + escaped(paragraph.substr(line + 2, next - line - 2)) + "</li>";
                line = next + 1;
            }
            html += "</ul>";
        } else if (!paragraph.empty()) {
            html += "<p>" + escaped(paragraph) + "</p>";
        }
        at = end + 2;
    }
}

}  // namespace

namespace {

// "File > Export Figure..." without the mnemonics' marks.
std::string entryName(std::string_view menu, std::string_view text) {
    std::string name;
    for (const std::string_view part : {menu, std::string_view(" > "), text}) {
        for (const char c : part) {
            if (c != '&') {
                name += c;
            }
        }
    }
    return name;
}

// Every menu entry with its key, then the keys of the dialog.
std::string keysText(const ProgramResources& resources, int loadButton) {
    std::string text;
    for (const MenuColumn& column : buildMenu(resources, loadButton)) {
        for (const MenuEntry& entry : column.entries) {
            if (entry.separator || entry.grayed) {
                continue;
            }
            const std::size_t tab = entry.text.find('\t');
            text += text.empty() ? "- " : "\n- ";
            text += entryName(column.title, std::string_view(entry.text).substr(0, tab));
            if (tab != std::string::npos) {
                text += ": " + entry.text.substr(tab + 1);
            }
        }
    }
    return text + "\n- Enter: the dialog's default button; Escape: Quit; Tab: the next field.";
}

}  // namespace

HelpPage helpPage(const ProgramResources& resources, int loadButton) {
    HelpPage page;
    page.title = std::string(resources.name) + " Help";
    for (const HelpSection& section : resources.help) {
        page.sections.push_back({std::string(section.heading), std::string(section.text)});
    }
    page.sections.push_back({"Menus and keys", keysText(resources, loadButton)});
    if (resources.helpParameters != nullptr) {
        page.parameters = resources.helpParameters();
        for (HelpParameterRow& row : page.parameters) {
            if (const auto id = resources.controlForField(row.name)) {
                row.label = std::string(resources.control(*id)->label);
            }
        }
    }
    return page;
}

std::string helpPageHtml(const HelpPage& page) {
    std::string html = "<h2>" + escaped(page.title) + "</h2>";
    for (const HelpPageSection& section : page.sections) {
        html += "<h3>" + escaped(section.heading) + "</h3>";
        appendText(html, section.text);
    }
    if (!page.parameters.empty()) {
        html +=
            "<h3>Parameters</h3><p>Each field's name in the batch command "
            "(<tt>eprsim PROGRAM NAME=VALUE</tt>), its caption in the dialog, its unit or "
            "choices and its value at start.</p>"
            "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"
            "<tr><th>Name</th><th>Field</th><th>Unit</th><th>Start</th><th>Meaning</th></tr>";
        for (const HelpParameterRow& row : page.parameters) {
            std::string meaning = escaped(row.meaning);
            if (!row.accepts.empty()) {
                meaning += " (" + escaped(row.accepts) + ")";
            }
            html += "<tr><td><tt>" + escaped(row.name) + "</tt></td><td>" + escaped(row.label) +
                    "</td><td>" + escaped(row.unit) + "</td><td>" + escaped(row.start) +
                    "</td><td>" + meaning + "</td></tr>";
        }
        html += "</table>";
    }
    return html;
}

}  // namespace epr::platform
