// Every program's main window labels its ticks, lets the View menu switch the labels off and
// reads the plot under the mouse into the status line.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless_host.hpp"
#include "shell/field_axis.hpp"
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

}  // namespace
}  // namespace epr::platform
