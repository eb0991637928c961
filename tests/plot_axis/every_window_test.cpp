// Every program's main window labels its ticks, lets the View menu switch the labels off and
// reads the plot under the mouse into the status line, and exports its figure from the File menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/frame_rules.hpp"
#include "platform/headless_host.hpp"
#include "shell/field_axis.hpp"
#include "shell/figure_export.hpp"
#include "tests/support/scratch_folder.hpp"
#include "window_programs.hpp"

namespace epr::platform {
namespace {

int textCalls(const std::vector<CanvasCall>& calls) {
    int count = 0;
    for (const auto& call : calls) {
        count += call.op == CanvasCall::Op::drawText ? 1 : 0;
    }
    return count;
}

std::vector<CanvasCall> withoutText(std::vector<CanvasCall> calls) {
    std::erase_if(calls, [](const CanvasCall& c) { return c.op == CanvasCall::Op::drawText; });
    return calls;
}

TEST(EveryWindow, LabelsTheTicksUntilTheViewMenuSwitchesThemOff) {
    for (const WindowProgram& program : windowPrograms()) {
        SCOPED_TRACE(program.name);
        auto dialog = program.makeDialog();
        HeadlessHost host(program.resources(), {.screen = {1280, 1024}});
        host.start(*dialog);
        EXPECT_TRUE(host.isMenuChecked(kFieldLabelsCommand));
        const auto labelled = host.paint();
        const bool hasAxis = std::string(program.readoutStart).size() > 0;
        EXPECT_EQ(textCalls(labelled), hasAxis ? 11 : 0);

        host.menuCommand(kFieldLabelsCommand);
        EXPECT_FALSE(host.isMenuChecked(kFieldLabelsCommand));
        const auto bare = host.paint();
        EXPECT_EQ(textCalls(bare), 0);
        // The labels add text only: the ticks and traces stay where they were.
        EXPECT_TRUE(bare == withoutText(labelled));

        host.menuCommand(kFieldLabelsCommand);
        EXPECT_EQ(textCalls(host.paint()), hasAxis ? 11 : 0);
    }
}

TEST(EveryWindow, ReadsThePlotUnderTheMouseIntoTheStatusLine) {
    for (const WindowProgram& program : windowPrograms()) {
        SCOPED_TRACE(program.name);
        auto dialog = program.makeDialog();
        HeadlessHost host(program.resources(), {.screen = {1280, 1024}});
        host.start(*dialog);
        host.moveMouseOverPlot(PlotPoint{640, 500});
        EXPECT_EQ(host.statusText().rfind(program.readoutStart, 0), 0u) << host.statusText();
        host.moveMouseOverPlot(std::nullopt);
        EXPECT_EQ(host.statusText(), "");
    }
}

TEST(EveryWindow, ExportsItsFigureFromTheFileMenu) {
    testing::ScratchFolder scratch;
    for (const WindowProgram& program : windowPrograms()) {
        SCOPED_TRACE(program.name);
        // The entry stands in the File menu above Exit.
        const auto menu = buildMenu(program.resources());
        const auto& file = menu.front().entries;
        const auto entry = std::find_if(file.begin(), file.end(), [](const MenuEntry& e) {
            return e.command == kExportFigureCommand;
        });
        const auto exit = std::find_if(
            file.begin(), file.end(), [](const MenuEntry& e) { return e.command == kExitCommand; });
        ASSERT_NE(entry, file.end());
        EXPECT_LT(entry, exit);

        auto dialog = program.makeDialog();
        HeadlessHost host(program.resources(), {.screen = {1280, 1024}});
        host.start(*dialog);
        host.menuCommand(kExportFigureCommand);
        ASSERT_EQ(host.panels().size(), 1u);
        const auto path = scratch.path() / (std::string(program.name) + ".pdf");
        host.queueFileAnswer(path.string());
        host.panels().front()->click(kFigureSaveButton);
        ASSERT_EQ(host.figures().size(), 1u);
        EXPECT_TRUE(std::filesystem::exists(path));
        // The caption names the program.
        std::string name = program.name;
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
        const auto& calls = host.figures().front().calls;
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const CanvasCall& c) {
            return c.op == CanvasCall::Op::drawText && c.text.rfind(name, 0) == 0;
        }));
    }
}

}  // namespace
}  // namespace epr::platform
