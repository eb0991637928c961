// Every program window on the headless host: its menus in sight, its keys reaching their
// commands, its Help window and File > New.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/frame_rules.hpp"
#include "platform/headless_host.hpp"
#include "shell/field_axis.hpp"
#include "shell/figure_export.hpp"
#include "shell/file_commands.hpp"
#include "tests/plot_axis/window_programs.hpp"

namespace epr::platform {
namespace {

TEST(EveryFrame, NoWindowCoversTheMenuBar) {
    for (const WindowProgram& program : windowPrograms()) {
        SCOPED_TRACE(program.name());
        auto dialog = program.makeDialog();
        HeadlessHost host(program.resources(), {.screen = {1280, 1024}});
        host.start(*dialog);
        const ScreenRect menuBar = host.menuBarRect();
        EXPECT_LE(menuBar.bottom - menuBar.top, kMenuBarMaxHeight);
        EXPECT_EQ(host.dialogRect().top, menuBar.bottom);
        EXPECT_FALSE(overlaps(host.dialogRect(), menuBar));
        host.pressKey("F1");
        host.menuCommand(kExportFigureCommand);
        ASSERT_EQ(host.panels().size(), 1u);
        EXPECT_FALSE(overlaps(host.helpWindowRect(), menuBar));
        EXPECT_FALSE(overlaps(host.panels().front()->rect(), menuBar));
    }
}

// What a host shows after `act`: its chooser calls, tones, panels, Help and About windows.
using Outcome =
    std::tuple<std::vector<FileDialogKind>, std::vector<RecordedTone>, std::size_t, int, int, bool>;

Outcome outcome(const WindowProgram& program, const std::function<void(HeadlessHost&)>& act) {
    auto dialog = program.makeDialog();
    HeadlessHost host(program.resources(), {.screen = {1280, 1024}});
    host.start(*dialog);
    act(host);
    std::vector<FileDialogKind> choosers;
    for (const FileDialogRecord& record : host.fileDialogs()) {
        choosers.push_back(record.kind);
    }
    return {choosers,
            host.tones(),
            host.panels().size(),
            host.helpWindowsShown(),
            host.aboutBoxesShown(),
            host.running()};
}

TEST(EveryFrame, EachShortcutDoesWhatItsButtonOrEntryDoes) {
    for (const WindowProgram& program : windowPrograms()) {
        SCOPED_TRACE(program.name());
        const ProgramResources& resources = program.resources();
        const int load = program.makeDialog()->openFileCommand();
        ASSERT_NE(load, 0);
        ASSERT_NE(resources.storeButton, 0);
        const auto key = [](const char* name) {
            return [name](HeadlessHost& host) { host.pressKey(name); };
        };
        const auto click = [](int id) { return [id](HeadlessHost& host) { host.click(id); }; };
        const auto menu = [](int command) {
            return [command](HeadlessHost& host) { host.menuCommand(command); };
        };
        EXPECT_EQ(outcome(program, key("Ctrl+O")), outcome(program, click(load)));
        EXPECT_EQ(std::get<0>(outcome(program, key("Ctrl+O"))),
                  std::vector<FileDialogKind>{FileDialogKind::open});
        EXPECT_EQ(outcome(program, key("Ctrl+S")), outcome(program, click(resources.storeButton)));
        EXPECT_EQ(outcome(program, menu(kLoadCommand)), outcome(program, click(load)));
        EXPECT_EQ(outcome(program, key("Ctrl+E")), outcome(program, menu(kExportFigureCommand)));
        EXPECT_EQ(std::get<2>(outcome(program, key("Ctrl+E"))), 1u);
        EXPECT_EQ(std::get<3>(outcome(program, key("F1"))), 1);
        EXPECT_EQ(outcome(program, key("F1")), outcome(program, menu(kHelpContentsCommand)));
        EXPECT_EQ(std::get<4>(outcome(program, key("Alt+?"))), 1);
        EXPECT_FALSE(std::get<5>(outcome(program, key("Ctrl+Q"))));
        EXPECT_FALSE(std::get<5>(outcome(program, menu(kExitCommand))));
    }
}

TEST(EveryFrame, HelpShowsTheProgramsTextKeysAndParameterTable) {
    for (const WindowProgram& program : windowPrograms()) {
        SCOPED_TRACE(program.name());
        auto dialog = program.makeDialog();
        HeadlessHost host(program.resources(), {.screen = {1280, 1024}});
        host.start(*dialog);
        host.pressKey("F1");
        ASSERT_TRUE(host.helpPage().has_value());
        const HelpPage& page = *host.helpPage();
        EXPECT_EQ(page.title, std::string(program.resources().name) + " Help");
        std::vector<std::string> headings;
        for (const auto& section : page.sections) {
            headings.push_back(section.heading);
            EXPECT_FALSE(section.text.empty()) << section.heading;
        }
        EXPECT_EQ(headings, (std::vector<std::string>{"What it computes", "Controls", "Files",
                                                      "Menus and keys"}));
        const std::string& keys = page.sections.back().text;
        for (const char* shortcut : {"Ctrl+O", "Ctrl+S", "Ctrl+E", "Ctrl+Q", "F1"}) {
            EXPECT_NE(keys.find(shortcut), std::string::npos) << shortcut;
        }
        // One row per described parameter, each with its start and meaning, and the caption of
        // its control where the template names one.
        ASSERT_FALSE(page.parameters.empty());
        for (const HelpParameterRow& row : page.parameters) {
            EXPECT_FALSE(row.start.empty()) << row.name;
            EXPECT_FALSE(row.meaning.empty()) << row.name;
            const auto control = program.resources().controlForField(row.name);
            if (control && !program.resources().control(*control)->label.empty()) {
                EXPECT_EQ(row.label, program.resources().control(*control)->label);
            }
        }
    }
}

TEST(EveryFrame, PellionsParameterTableComesFromItsDescriptions) {
    const WindowProgram& pellion = windowPrograms().front();
    auto dialog = pellion.makeDialog();
    HeadlessHost host(pellion.resources(), {.screen = {1280, 1024}});
    host.start(*dialog);
    host.menuCommand(kHelpContentsCommand);
    std::map<std::string, HelpParameterRow> rows;
    for (const HelpParameterRow& row : host.helpPage()->parameters) {
        rows[row.name] = row;
    }
    EXPECT_EQ(rows.size(), 12u);  // the sweep, three g, three widths, the grid, the average
    EXPECT_EQ(rows["fieldMin"].label, "B-min");
    EXPECT_EQ(rows["fieldMin"].unit, "gauss");
    EXPECT_EQ(rows["fieldMin"].start, "2400");
    EXPECT_EQ(rows["gZ"].label, "g-value Z");
    EXPECT_EQ(rows["gZ"].start, "2.05");
    EXPECT_EQ(rows["powder"].unit, "original|converged");
    EXPECT_EQ(rows["powder"].start, "original");
}

// Every control's state a person can change.
std::map<int, std::tuple<std::string, bool, int>> controlStates(const HeadlessHost& host) {
    std::map<int, std::tuple<std::string, bool, int>> states;
    for (const auto& [id, state] : host.model().controls()) {
        if (state.layout->kind != ControlKind::label &&
            state.layout->kind != ControlKind::groupBox) {
            states[id] = {state.text, state.checked,
                          state.isComboBox() ? state.chosen : state.position};
        }
    }
    return states;
}

TEST(EveryFrame, FileNewPutsEveryFieldBackToItsStartValue) {
    for (const WindowProgram& program : windowPrograms()) {
        SCOPED_TRACE(program.name());
        auto dialog = program.makeDialog();
        HeadlessHost host(program.resources(), {.screen = {1280, 1024}});
        host.start(*dialog);
        const auto atStart = controlStates(host);
        // A person changes everything there is to change.
        for (const auto& [id, state] : host.model().controls()) {
            switch (state.layout->kind) {
                case ControlKind::edit:
                    host.type(id, "7");
                    break;
                case ControlKind::checkBox:
                case ControlKind::radioButton:
                    host.click(id);
                    break;
                case ControlKind::upDown:
                    host.stepUpDown(id, 1);
                    break;
                case ControlKind::trackBar:
                    host.moveTrackBar(id, state.position + 3);
                    break;
                case ControlKind::comboBox:
                    host.choose(
                        id, (state.chosen + 1) % std::max(1, static_cast<int>(state.items.size())));
                    break;
                default:
                    break;
            }
        }
        ASSERT_NE(controlStates(host), atStart);
        host.menuCommand(kNewCommand);
        if (program.resources().menuShape == MenuShape::full) {
            EXPECT_EQ(controlStates(host), atStart);
        } else {
            EXPECT_NE(controlStates(host), atStart);  // no New in this menu
        }
    }
}

TEST(EveryFrame, StoreWithFieldAxisShowsAFilterOfItsOwnAndTheStoreButtonsKeepTheirs) {
    for (const WindowProgram& program : windowPrograms()) {
        SCOPED_TRACE(program.name());
        auto dialog = program.makeDialog();
        HeadlessHost host(program.resources(), {.screen = {1280, 1024}});
        host.start(*dialog);
        program.showTraces(host);
        host.click(program.resources().storeButton);
        host.menuCommand(kStoreFieldAxisCommand);
        const auto& dialogs = host.fileDialogs();
        ASSERT_GE(dialogs.size(), 2u);
        const FileDialogSettings& table = dialogs.back().settings;
        EXPECT_EQ(table.filterDescription, kFieldAxisFilterDescription);
        EXPECT_EQ(table.filterPattern, "*.txt");
        EXPECT_NE(dialogs[dialogs.size() - 2].settings.filterDescription,
                  kFieldAxisFilterDescription);
    }
    // Quellary's spectrum files keep their "(*.dat)".
    const WindowProgram& quellary = windowPrograms()[2];
    auto dialog = quellary.makeDialog();
    HeadlessHost host(quellary.resources(), {.screen = {1280, 1024}});
    host.start(*dialog);
    host.click(rhombogram::kSaveSimFile);
    EXPECT_EQ(host.fileDialogs().back().settings.filterDescription,
              rhombogram::kQuellaryFileFilter);
}

}  // namespace
}  // namespace epr::platform
