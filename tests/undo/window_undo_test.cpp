// Edit > Undo and Redo in the simulators' shared window: each committed edit, loaded file, File >
// New and menu setting is one step, named in the menu; a step taken back or given again puts the
// fields back and computes as the compute button does.

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "platform/headless_host.hpp"
#include "simulator/simulator_window.hpp"
#include "tests/support/every_program.hpp"
#include "tests/support/shared_window_program.hpp"

namespace epr {
namespace {

using testing::forEachProgram;
using testing::makeDialog;
using testing::measuredPath;
using testing::onTheSharedWindow;
using testing::typedGValue;

std::vector<float> simulated(const SpectrumTrace& trace) {
    return {trace.values.begin(), trace.values.end()};
}

TEST(WindowUndo, EveryWindowTakesAnEditBackAndGivesItAgainComputingAsTheButtonDoes) {
    int windows = 0;
    forEachProgram([&](auto entry) {
        using Entry = decltype(entry);
        if constexpr (onTheSharedWindow<Entry>()) {
            ++windows;
            SCOPED_TRACE(Entry::identity.name);
            platform::HeadlessHost host(Entry::resources());
            auto dialog = makeDialog<Entry>();
            host.start(*dialog);
            const auto& description = dialog->description();
            auto& record = dialog->parameters();
            EXPECT_EQ(host.menuText(kUndoCommand), "&Undo\tCtrl+Z");
            EXPECT_FALSE(host.isMenuEnabled(kUndoCommand));
            EXPECT_FALSE(host.isMenuEnabled(kRedoCommand));

            const auto& g = typedGValue(Entry::parameters(), host);
            const std::string before = host.text(g.controlId);
            const double startValue = g.get(record);
            host.click(description.computeCommand);  // computing is no step
            EXPECT_FALSE(host.isMenuEnabled(kUndoCommand));
            const auto& trace = record.*description.simulated.front().trace;
            const std::vector<float> atStart = simulated(trace);

            host.enter(g.controlId, "2.1");
            host.click(description.computeCommand);
            const std::vector<float> edited = simulated(trace);
            ASSERT_NE(edited, atStart);
            EXPECT_EQ(host.menuText(kUndoCommand), "&Undo Edit " + g.name + "\tCtrl+Z");
            EXPECT_TRUE(host.isMenuEnabled(kUndoCommand));

            host.pressKey("Ctrl+Z");
            EXPECT_EQ(host.text(g.controlId), before);
            EXPECT_EQ(g.get(record), startValue);
            EXPECT_EQ(simulated(trace), atStart);
            EXPECT_FALSE(host.isMenuEnabled(kUndoCommand));
            EXPECT_EQ(host.menuText(kRedoCommand), "&Redo Edit " + g.name + "\tCtrl+Shift+Z");
            host.pressKey("Ctrl+Z");  // nothing more to take back
            EXPECT_EQ(g.get(record), startValue);

            host.menuCommand(kRedoCommand);
            EXPECT_FLOAT_EQ(static_cast<float>(g.get(record)), 2.1f);
            EXPECT_EQ(simulated(trace), edited);
            EXPECT_FALSE(host.isMenuEnabled(kRedoCommand));
            EXPECT_TRUE(host.tones().empty());
        }
    });
    EXPECT_EQ(windows, 6);
}

TEST(WindowUndo, ALoadedFileAndFileNewAreStepsAndANewStepDropsTheRedo) {
    using Entry = programs::Brannock;
    platform::HeadlessHost host(Entry::resources());
    auto dialog = makeDialog<Entry>();
    host.start(*dialog);
    const auto& description = dialog->description();
    auto& record = dialog->parameters();
    const auto& g = typedGValue(Entry::parameters(), host);
    const std::string startText = host.text(g.controlId);
    const auto& measured = record.*description.measured.front().trace;
    const SweepSettings startSweep = record.sweep;

    host.enter(g.controlId, "2.2");
    host.queueFileAnswer(measuredPath("cwX_narrow.txt"));
    host.click(description.measured.front().loadCommand);
    ASSERT_GT(measured.amplitude, 0.0f);
    ASSERT_NE(record.sweep.fieldMin, startSweep.fieldMin);  // the file brought its sweep
    const SweepSettings fileSweep = record.sweep;
    EXPECT_EQ(host.menuText(kUndoCommand), "&Undo Load measured\tCtrl+Z");
    host.menuCommand(kNewCommand);
    EXPECT_EQ(host.text(g.controlId), startText);
    EXPECT_EQ(host.menuText(kUndoCommand), "&Undo New\tCtrl+Z");
    EXPECT_EQ(dialog->history().undoSteps(), 3u);

    host.pressKey("Ctrl+Z");  // New taken back: the file's sweep and the edit again
    EXPECT_EQ(host.text(g.controlId).find("2.2"), 0u);
    EXPECT_EQ(record.sweep.fieldMin, fileSweep.fieldMin);
    host.pressKey("Ctrl+Z");  // the file taken back: no measured trace, the sweep as it was
    EXPECT_EQ(measured.amplitude, 0.0f);
    EXPECT_EQ(record.sweep.fieldMin, startSweep.fieldMin);
    EXPECT_EQ(record.sweep.fieldMax, startSweep.fieldMax);
    EXPECT_TRUE(host.isMenuEnabled(kRedoCommand));

    host.enter(g.controlId, "2.3");  // a new step: the load cannot be given again
    EXPECT_FALSE(host.isMenuEnabled(kRedoCommand));
    host.pressKey("Ctrl+Shift+Z");
    EXPECT_EQ(measured.amplitude, 0.0f);
    EXPECT_EQ(host.menuText(kUndoCommand), "&Undo Edit " + g.name + "\tCtrl+Z");
}

TEST(WindowUndo, TypingLeftPendingIsCommittedAsAStepBeforeUndoTakesItBack) {
    using Entry = programs::Pellion;
    platform::HeadlessHost host(Entry::resources());
    auto dialog = makeDialog<Entry>();
    host.start(*dialog);
    const auto& g = typedGValue(Entry::parameters(), host);
    const std::string startText = host.text(g.controlId);
    host.type(g.controlId, "2.4");
    host.pressKey("Ctrl+Z");
    EXPECT_EQ(host.text(g.controlId), startText);
    EXPECT_EQ(host.menuText(kRedoCommand), "&Redo Edit " + g.name + "\tCtrl+Shift+Z");
}

}  // namespace
}  // namespace epr
