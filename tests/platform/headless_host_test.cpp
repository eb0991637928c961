/*
 * Drives the headless host as a user would, by clicks, keys, menu commands and queued file names,
 * and compares the control states and the notifications that result. One static template describes
 * the controls; the fixture starts a host on it with a procedure that writes down the commands and
 * scrolls it receives. Exact event lists are compared, so a missing, extra or reordered
 * notification fails a test. Tests that need several hosts, options or threads build their hosts
 * themselves.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless_host.hpp"
#include "shell/frame.hpp"

namespace epr::platform {
namespace {

namespace st = style;

// The order matters: 10 and 11 form one radio group and groupStart on 12 opens the next, up-down
// 21 writes into edit 20 just before it, and hidden default button 6 comes after visible default
// button 1.
constexpr ControlTemplate kControls[] = {
    {1, ControlKind::pushButton, "Go", {0, 0, 40, 20}, st::defaultButton},
    {2, ControlKind::pushButton, "Quit", {0, 20, 40, 20}},
    {6, ControlKind::pushButton, "hidden", {0, 40, 40, 20}, st::defaultButton | st::hidden},
    {10, ControlKind::radioButton, "a", {50, 0, 30, 10}},
    {11, ControlKind::radioButton, "b", {50, 10, 30, 10}},
    {12, ControlKind::radioButton, "c", {50, 20, 30, 10}, st::groupStart},
    {13, ControlKind::radioButton, "d", {50, 30, 30, 10}},
    {20, ControlKind::edit, "", {90, 0, 30, 12}, st::readOnly},
    {21, ControlKind::upDown, "", {120, 0, 10, 12}, st::setBuddyInt | st::arrowKeys},
    {30, ControlKind::trackBar, "", {90, 20, 60, 15}, st::noTicks},
    {31, ControlKind::progressBar, "", {90, 40, 10, 60}, st::vertical | st::smooth},
    {40, ControlKind::checkBox, "on", {150, 0, 40, 10}},
    {41, ControlKind::label, "caption", {150, 20, 40, 10}},
};

const ProgramResources& resources() {
    // Built on the first call and kept until the program ends, so the hosts of all tests can refer
    // to the same object.
    static const ProgramResources r = [] {
        ProgramResources p;
        p.name = "Test";
        p.dialog.caption = "Test";
        p.dialog.height = 80;
        p.dialog.controls = kControls;
        p.accelerators = kSharedAccelerators;
        return p;
    }();
    return r;
}

struct Event {
    std::string what;
    int id;
    friend bool operator==(const Event&, const Event&) = default;
};

class RecordingProcedure final : public DialogProcedure {
  public:
    void init(DialogHost& host) override {
        host.setUpDownRange(21, 0, 5);
        host.setTrackBarRange(30, 0, 200);
        host.setTrackBarPosition(30, 100);
        // Setting ranges and positions may itself notify, so the list is emptied last and the
        // tests see only what they cause.
        events.clear();
    }
    bool command(DialogHost& host, int id, Notification) override {
        // Recorded before the shared handler runs, so the list holds the command even when it ends
        // the program.
        events.push_back({"command", id});
        handleSharedCommand(host, id);
        return false;
    }
    bool scroll(DialogHost&, int id) override {
        events.push_back({"scroll", id});
        return true;
    }
    void paint(DialogHost&, Canvas& canvas) override { canvas.moveTo(1, 2); }

    std::vector<Event> events;
};

class HeadlessHostTest : public ::testing::Test {
  protected:
    void SetUp() override { host.start(procedure); }
    HeadlessHost host{resources()};
    RecordingProcedure procedure;
};

TEST_F(HeadlessHostTest, ConsecutiveRadioButtonsFormGroupsSplitByGroupStart) {
    host.click(10);
    // 13 lies in the second group, so checking it leaves 10 checked; 11 shares the group of 10 and
    // takes the check from it.
    host.click(13);
    EXPECT_TRUE(host.isChecked(10));
    EXPECT_TRUE(host.isChecked(13));
    host.click(11);
    EXPECT_FALSE(host.isChecked(10));
    EXPECT_TRUE(host.isChecked(11));
    EXPECT_TRUE(host.isChecked(13));
    host.checkRadioButton(12, 13, 12);
    EXPECT_TRUE(host.isChecked(12));
    EXPECT_FALSE(host.isChecked(13));
}

TEST_F(HeadlessHostTest, UpDownStepsWithinItsRangeAndWritesItsBuddy) {
    host.stepUpDown(21, 1);
    EXPECT_EQ(host.text(20), "1");
    // The buddy's text changes first and sends its own command, then the up-down reports the
    // scroll.
    EXPECT_EQ(procedure.events, (std::vector<Event>{{"command", 20}, {"scroll", 21}}));
    // Ten more steps from 1 would reach 11; the upper limit of 5 stops them.
    for (int i = 0; i < 10; ++i) {
        host.stepUpDown(21, 1);
    }
    EXPECT_EQ(host.upDownPosition(21), 5);
    EXPECT_EQ(host.text(20), "5");
    // Positions set by the program are held to the range as well: -3 becomes 0.
    host.setUpDownPosition(21, -3);
    EXPECT_EQ(host.text(20), "0");
    // A read-only buddy cannot be typed into.
    host.type(20, "4");
    EXPECT_EQ(host.text(20), "0");
}

TEST_F(HeadlessHostTest, TrackBarsScrollAndClampProgressBarsRecordEveryPosition) {
    host.moveTrackBar(30, 250);
    EXPECT_EQ(host.trackBarPosition(30), 200);
    EXPECT_EQ(procedure.events, (std::vector<Event>{{"scroll", 30}}));
    host.setProgressRange(31, 1, 40);
    for (const int p : {1, 20, 40, 41}) {
        host.setProgressPosition(31, p);
    }
    // 41 is stored as 40, and the repeated 40 stays in the history, which lists calls and not
    // changes.
    EXPECT_EQ(host.progressHistory(31), (std::vector<int>{1, 20, 40, 40}));
}

TEST_F(HeadlessHostTest, CheckBoxFlipsBeforeItsCommandLabelsSendNothing) {
    // The single event also shows that setting the text of label 41 notified nobody.
    EXPECT_TRUE(host.click(40));
    EXPECT_TRUE(host.isChecked(40));
    host.setText(41, "new");
    EXPECT_EQ(host.text(41), "new");
    EXPECT_EQ(procedure.events, (std::vector<Event>{{"command", 40}}));
}

TEST_F(HeadlessHostTest, EnterTriggersTheFirstVisibleDefaultButtonHiddenOnesTakeNoClicks) {
    host.pressKey("Enter");
    // A refused click returns false and sends no command, so the list below holds just the one
    // from Enter.
    EXPECT_FALSE(host.click(6));
    EXPECT_EQ(procedure.events, (std::vector<Event>{{"command", 1}}));
}

TEST_F(HeadlessHostTest, AcceleratorsHaveNoEffectEscapeAndExitEndWithZero) {
    host.pressKey("F1");
    host.pressKey("Alt+?");
    host.pressKey("Alt+/");
    EXPECT_TRUE(host.running());
    EXPECT_TRUE(procedure.events.empty());
    // Escape arrives as command 2, the id of the Quit button.
    host.pressKey("Escape");
    EXPECT_FALSE(host.running());
    EXPECT_EQ(host.exitCode(), 0);
    // After the end nothing reaches the procedure.
    host.click(1);
    EXPECT_EQ(procedure.events, (std::vector<Event>{{"command", 2}}));
}

TEST(HeadlessHost, TasksPostedFromSeveralThreadsRunOneAtATime) {
    HeadlessHost host(resources());
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    {
        // The threads are joined when this vector leaves its block, so all 160 posts have been
        // made before the overlaps are read.
        std::vector<std::jthread> workers;
        for (int t = 0; t < 8; ++t) {
            workers.emplace_back([&] {
                for (int k = 0; k < 20; ++k) {
                    host.postToInterface([&] {
                        // fetch_add returns the count before the addition, so anything but 0 means
                        // that another task is still between the two counter changes.
                        if (inside.fetch_add(1) != 0) {
                            ++overlaps;
                        }
                        // Stretches each task, so that two running at once would very likely meet.
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                        inside.fetch_sub(1);
                    });
                }
            });
        }
    }
    EXPECT_EQ(overlaps.load(), 0);
}

TEST(HeadlessHost, MenuExitAndTheCloseBoxEndTheProgram) {
    RecordingProcedure procedure;
    HeadlessHost viaMenu(resources());
    viaMenu.start(procedure);
    // A menu command other than Exit leaves the host running, so the end below is due to Exit
    // alone.
    viaMenu.menuCommand(30002);
    EXPECT_TRUE(viaMenu.running());
    viaMenu.menuCommand(kExitCommand);
    EXPECT_EQ(viaMenu.exitCode(), 0);

    HeadlessHost viaClose(resources());
    viaClose.start(procedure);
    viaClose.closeDialog();
    EXPECT_EQ(viaClose.exitCode(), 0);
}

TEST(HeadlessHost, FileDialogsAnsweredFromTheQueueOnlySaveAddsTheDefaultExtension) {
    RecordingProcedure procedure;
    HeadlessHost host(resources());
    host.start(procedure);
    FileDialogSettings settings;
    // One answer is used up per dialog, in this order; nullopt stands for a cancelled dialog.
    host.queueFileAnswer("spectrum");
    host.queueFileAnswer("spectrum");
    host.queueFileAnswer(std::nullopt);
    host.queueFileAnswer(std::string(300, 'x'));
    EXPECT_EQ(host.chooseFile(FileDialogKind::open, settings), "spectrum");
    EXPECT_EQ(settings.fileName, "spectrum");
    // The same answer gave a bare name when opening; saving adds .txt, and both the result and the
    // settings carry it.
    EXPECT_EQ(host.chooseFile(FileDialogKind::save, settings), "spectrum.txt");
    EXPECT_EQ(settings.fileName, "spectrum.txt");
    EXPECT_EQ(host.chooseFile(FileDialogKind::save, settings), std::nullopt);
    EXPECT_EQ(host.chooseFile(FileDialogKind::save, settings), std::nullopt);  // too long
    EXPECT_EQ(host.chooseFile(FileDialogKind::save, settings), std::nullopt);  // queue empty
    // Cancelled, overlong and unanswered dialogs are recorded too, each with the settings it was
    // opened with.
    ASSERT_EQ(host.fileDialogs().size(), 5u);
    EXPECT_EQ(host.fileDialogs()[1].settings.fileName, "spectrum");  // offered next time
    EXPECT_EQ(host.fileDialogs()[2].settings.fileName, "spectrum.txt");
    // The three failed dialogs left the last accepted name in place.
    EXPECT_EQ(settings.fileName, "spectrum.txt");
}

TEST(HeadlessHost, DialogHeightFromTheTemplateUnlessGiven) {
    EXPECT_EQ(HeadlessHost(resources()).dialogHeight(), 130);  // 80 units of 13/8 pixels
    HeadlessOptions options;
    options.dialogHeight = 180;
    // A height given in the options is already in pixels and is not converted.
    EXPECT_EQ(HeadlessHost(resources(), options).dialogHeight(), 180);
}

}  // namespace
}  // namespace epr::platform
