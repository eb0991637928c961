// Every program's main window labels its ticks, lets the View menu switch the labels off and
// reads the plot under the mouse into the status line, and exports its figure from the File menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/frame_rules.hpp"
#include "platform/headless_host.hpp"
#include "shell/field_axis.hpp"
#include "shell/figure_export.hpp"
#include "tests/support/painted_polylines.hpp"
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
        SCOPED_TRACE(program.name());
        auto dialog = program.makeDialog();
        HeadlessHost host(program.resources(), {.screen = {1280, 1024}});
        host.start(*dialog);
        EXPECT_TRUE(host.isMenuChecked(kFieldLabelsCommand));
        // The field labels' texts, the legend's names left out.
        const auto labelled = epr::testing::withoutLegend(host.paint());
        const bool hasAxis = std::string(program.readoutStart).size() > 0;
        EXPECT_EQ(textCalls(labelled), hasAxis ? 11 : 0);

        host.menuCommand(kFieldLabelsCommand);
        EXPECT_FALSE(host.isMenuChecked(kFieldLabelsCommand));
        const auto bare = epr::testing::withoutLegend(host.paint());
        EXPECT_EQ(textCalls(bare), 0);
        // The labels add text only: the ticks and traces stay where they were.
        EXPECT_TRUE(bare == withoutText(labelled));

        host.menuCommand(kFieldLabelsCommand);
        EXPECT_EQ(textCalls(epr::testing::withoutLegend(host.paint())), hasAxis ? 11 : 0);
    }
}

TEST(EveryWindow, ReadsThePlotUnderTheMouseIntoTheStatusLine) {
    for (const WindowProgram& program : windowPrograms()) {
        SCOPED_TRACE(program.name());
        auto dialog = program.makeDialog();
        HeadlessHost host(program.resources(), {.screen = {1280, 1024}});
        host.start(*dialog);
        host.moveMouseOverPlot(PlotPoint{640, 500});
        EXPECT_EQ(host.statusText().rfind(program.readoutStart, 0), 0u) << host.statusText();
        host.moveMouseOverPlot(std::nullopt);
        EXPECT_EQ(host.statusText(), "");
    }
}

// The simulators that place their lines one field step low. A measured trace (the values 0, 1,
// 2 ... normalised) is read on the sweep; once a simulation is shown the read-out gives the
// simulation's fields and reads the measured trace at the point that lies there.
TEST(OneStepLowWindows, ReadTheSimulationAtItsFieldsAndTheMeasuredTraceAtItsOwn) {
    testing::ScratchFolder scratch;
    const std::filesystem::path ramp = scratch.path() / "ramp.txt";
    {
        std::ofstream out(ramp);
        for (int i = 0; i < 1024; ++i) {
            out << i << "\n";
        }
    }
    int oneStepLow = 0;
    for (const WindowProgram& program : windowPrograms()) {
        if (!testing::isSimulator(program.identity) ||
            program.placement != TracePlacement::oneStepLow) {
            continue;
        }
        ++oneStepLow;
        SCOPED_TRACE(program.name());
        auto dialog = program.makeDialog();
        HeadlessHost host(program.resources(), {.screen = {1280, 1024}});
        host.start(*dialog);
        host.queueFileAnswer(ramp.string());
        host.click(dialog->openFileCommand());
        const double low = program.stored.first;  // the simulation's first field
        const double step = (program.stored.last - program.stored.first) / 1023.0;
        const auto readout = [&] {
            host.moveMouseOverPlot(PlotPoint{0, 500});
            return host.statusText();
        };
        char field[32];
        std::snprintf(field, sizeof field, "B %.1f G", low - step);
        EXPECT_EQ(readout().rfind(field, 0), 0u) << readout();
        EXPECT_NE(readout().find("exp 0"), std::string::npos) << readout();

        program.showTraces(host);
        std::snprintf(field, sizeof field, "B %.1f G", low);
        EXPECT_EQ(readout().rfind(field, 0), 0u) << readout();
        // Measured point 2: 1 / 1023.
        EXPECT_NE(readout().find("exp 0.0009775"), std::string::npos) << readout();
    }
    EXPECT_GT(oneStepLow, 0);
}

TEST(EveryWindow, ExportsItsFigureFromTheFileMenu) {
    testing::ScratchFolder scratch;
    for (const WindowProgram& program : windowPrograms()) {
        SCOPED_TRACE(program.name());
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
        const auto path = scratch.path() / (program.name() + ".pdf");
        host.queueFileAnswer(path.string());
        host.panels().front()->click(kFigureSaveButton);
        ASSERT_EQ(host.figures().size(), 1u);
        EXPECT_TRUE(std::filesystem::exists(path));
        // The caption names the program.
        const std::string name = program.displayName();
        const auto& calls = host.figures().front().calls;
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const CanvasCall& c) {
            return c.op == CanvasCall::Op::drawText && c.text.rfind(name, 0) == 0;
        }));
    }
}

}  // namespace
}  // namespace epr::platform
