// The same scenarios on both hosts: what a person does gives the same control states, the same
// commands to the procedure and the same picture on the main window.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>
#include <string>
#include <vector>

#include "host_sides.hpp"
#include "platform/frame_rules.hpp"
#include "platform/panel.hpp"
#include "platform/qt_program.hpp"
#include "shell/background_work.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::platform {
namespace {

using epr::Progress;
using testing::HeadlessSide;
using testing::QtSide;
namespace st = style;

constexpr int kNumbers = 42;
constexpr int kTypedBuddy = 50;
constexpr int kTypedUpDown = 51;
constexpr int kHiddenBuddy = 60;
constexpr int kHiddenUpDown = 61;
constexpr int kShownBuddy = 80;  // read-only, beside a horizontal up-down
constexpr int kShownUpDown = 81;
constexpr int kChoice = 90;

constexpr ControlTemplate kControls[] = {
    {1, ControlKind::pushButton, "Go", {5, 5, 40, 20}},
    {2, ControlKind::pushButton, "Quit", {5, 30, 40, 20}},
    {6, ControlKind::pushButton, "hidden", {5, 55, 40, 20}, st::defaultButton | st::hidden},
    {7, ControlKind::pushButton, "Default", {5, 80, 40, 20}, st::defaultButton},
    {10, ControlKind::radioButton, "a", {50, 5, 30, 10}},
    {11, ControlKind::radioButton, "b", {50, 15, 30, 10}},
    {12, ControlKind::radioButton, "c", {50, 25, 30, 10}, st::groupStart},
    {13, ControlKind::radioButton, "d", {50, 35, 30, 10}},
    {kNumbers, ControlKind::edit, "", {90, 5, 40, 12}, st::numbersOnly},
    {kTypedBuddy, ControlKind::edit, "", {90, 20, 30, 12}},
    {kTypedUpDown, ControlKind::upDown, "", {120, 20, 20, 12}, st::setBuddyInt | st::arrowKeys},
    {kHiddenBuddy, ControlKind::edit, "", {90, 40, 16, 12}, st::hidden | st::readOnly},
    {kHiddenUpDown, ControlKind::upDown, "", {110, 40, 11, 14}, st::setBuddyInt | st::arrowKeys},
    {70, ControlKind::edit, "", {90, 60, 30, 12}, st::readOnly},
    {71, ControlKind::edit, "", {90, 75, 30, 12}, st::disabled},
    {40, ControlKind::checkBox, "on", {150, 5, 40, 10}},
    {kShownBuddy, ControlKind::edit, "", {150, 20, 16, 12}, st::readOnly},
    {kShownUpDown, ControlKind::upDown, "", {166, 20, 20, 12}, st::setBuddyInt | st::arrowKeys},
    {kChoice, ControlKind::comboBox, "", {150, 40, 45, 60}},
};

constexpr int kResidualEntry = 40001;
constexpr int kFitEntry = 40002;

constexpr ExtraMenuEntry kMenuEntries[] = {
    {"&Fit", "&Start fit\tF5", kFitEntry},
    {"&Fit", "Show &residual", kResidualEntry, true, true},
};

constexpr Accelerator kAccelerators[] = {
    {"F1", kHelpContentsCommand},
    {"Alt+?", kAboutMenuCommand},
    {"F5", kFitEntry},
    {"Ctrl+Q", kExitCommand},
};

const ProgramResources& resources() {
    static const ProgramResources r = [] {
        ProgramResources p;
        p.name = "Conformance";
        p.dialog.caption = "Conformance";
        p.dialog.width = 200;
        p.dialog.height = 110;
        p.dialog.controls = kControls;
        p.menuShape = MenuShape::full;
        p.menuEntries = kMenuEntries;
        p.accelerators = kAccelerators;
        return p;
    }();
    return r;
}

// Records the commands and scrolls, and draws a marker line at ten pixels per step of the
// typed up-down, as the limit markers of the programs do: the paint leaves no marker, every
// move inverts the old and the new column.
class Procedure final : public DialogProcedure {
  public:
    void init(DialogHost& host) override {
        host.setUpDownRange(kTypedUpDown, 0, 10);
        host.setUpDownPosition(kTypedUpDown, 0);
        host.setUpDownRange(kHiddenUpDown, 0, 334);
        host.setUpDownPosition(kHiddenUpDown, 0);
        host.setUpDownRange(kShownUpDown, 0, 9);
        host.setUpDownPosition(kShownUpDown, 0);
        events.clear();
    }
    bool command(DialogHost& host, int id, Notification n) override {
        if (n == Notification::focusIn || n == Notification::focusOut) {
            return false;
        }
        if (n == Notification::menu) {
            events.push_back("menu " + std::to_string(id) +
                             (host.isMenuChecked(id) ? " checked" : ""));
            return true;
        }
        events.push_back("command " + std::to_string(id));
        if (id == 1) {
            host.requestRepaint();
        } else if (id == kQuitCommand) {
            host.quit();
        }
        return false;
    }
    bool scroll(DialogHost& host, int id) override {
        events.push_back("scroll " + std::to_string(id));
        if (id == kTypedUpDown) {
            const int x = 20 + 10 * host.upDownPosition(kTypedUpDown);
            host.drawOnMainWindow([this, x](Canvas& canvas) {
                canvas.invertRect(marker, 10, 1, 200);
                canvas.invertRect(x, 10, 1, 200);
            });
            marker = x;
        }
        return true;
    }
    void mouseOverPlot(DialogHost& host, std::optional<PlotPoint> point) override {
        host.setStatusText(point
                               ? "x " + std::to_string(point->x) + ", y " + std::to_string(point->y)
                               : std::string("outside"));
    }
    void paint(DialogHost&, Canvas& canvas) override {
        ++paints;
        if (!label.empty()) {
            canvas.drawText(200, 60, label,
                            {14, {0, 120, 0}, HorizontalAlign::centre, VerticalAlign::top});
        }
        canvas.setPen({{0, 0, 255}, 1, PenStyle::solid});
        canvas.moveTo(0, 150);
        canvas.lineTo(kPictureWidthForPaint, 150);
        marker = 0;
        canvas.invertRect(marker, 10, 1, 200);
        canvas.invertRect(marker, 10, 1, 200);
    }

    static constexpr int kPictureWidthForPaint = 399;
    std::vector<std::string> events;
    std::string label;
    int marker = 0;
    int paints = 0;
};

template <class Side>
class Conformance : public ::testing::Test {
  protected:
    Conformance() : side(resources(), procedure) {}
    DialogHost& host() { return side.host(); }
    UserInput& input() { return side.input(); }
    Procedure procedure;
    Side side;
};

using Sides = ::testing::Types<HeadlessSide, QtSide>;
class SideNames {
  public:
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, HeadlessSide> ? "Headless" : "Qt";
    }
};
TYPED_TEST_SUITE(Conformance, Sides, SideNames);

TYPED_TEST(Conformance, UpDownStepsFromTheTypedTextOfItsBuddyClampedToItsRange) {
    struct Case {
        const char* typed;
        int delta;
        const char* shown;
    };
    for (const Case& c : {Case{"3", 1, "4"}, Case{"99", 1, "10"}, Case{"-7", -1, "0"},
                          Case{"8", -1, "7"}, Case{"x", 1, "8"}}) {
        this->input().type(kTypedBuddy, c.typed);
        this->input().stepUpDown(kTypedUpDown, c.delta);
        EXPECT_EQ(this->host().text(kTypedBuddy), c.shown) << c.typed;
    }
    EXPECT_EQ(this->host().upDownPosition(kTypedUpDown), 8);
}

TYPED_TEST(Conformance, ArrowKeysStepTheFocusedUpDownAlsoWithItsBuddyHidden) {
    this->input().focus(kHiddenUpDown);
    this->input().pressKey("Up");
    this->input().pressKey("Up");
    this->input().pressKey("Down");
    this->input().pressKey("Up");
    EXPECT_EQ(this->host().upDownPosition(kHiddenUpDown), 2);
    EXPECT_EQ(this->host().text(kHiddenBuddy), "2");
    // The buddy's arrow keys step its up-down.
    this->input().focus(kTypedBuddy);
    this->input().type(kTypedBuddy, "5");
    this->input().pressKey("Up");
    EXPECT_EQ(this->host().text(kTypedBuddy), "6");
    EXPECT_EQ(this->host().upDownPosition(kHiddenUpDown), 2);
}

TYPED_TEST(Conformance, LeftAndRightStepHorizontalUpDownsUpAndDownEveryOne) {
    // The up-down itself, or its read-only buddy, focused: sideways keys step it.
    this->input().focus(kShownUpDown);
    this->input().pressKey("Right");
    this->input().pressKey("Right");
    this->input().pressKey("Left");
    EXPECT_EQ(this->host().text(kShownBuddy), "1");
    this->input().focus(kShownBuddy);
    this->input().pressKey("Right");
    this->input().pressKey("Up");
    EXPECT_EQ(this->host().text(kShownBuddy), "3");
    // An upright one keeps to Up and Down; an editable buddy keeps Left and Right for its
    // cursor.
    this->input().focus(kHiddenUpDown);
    this->input().pressKey("Right");
    EXPECT_EQ(this->host().upDownPosition(kHiddenUpDown), 0);
    this->input().focus(kTypedBuddy);
    this->input().pressKey("Left");
    EXPECT_EQ(this->host().upDownPosition(kTypedUpDown), 0);
}

TYPED_TEST(Conformance, TypedTextReachesTheProcedureWhenCommittedWrittenTextAtOnce) {
    auto& events = this->procedure.events;
    this->host().setText(kNumbers, "7");  // the program's text: at once
    EXPECT_EQ(events, (std::vector<std::string>{"command 42"}));
    events.clear();
    // Typing sends nothing until the edit is left or a command is given; then the edit comes
    // first.
    this->input().type(kNumbers, "12");
    this->input().type(kNumbers, "123");
    EXPECT_TRUE(events.empty());
    this->input().click(1);
    EXPECT_EQ(events, (std::vector<std::string>{"command 42", "command 1"}));
    events.clear();
    this->input().focus(kNumbers);
    this->input().type(kNumbers, "4");
    this->input().pressKey("Enter");
    this->input().type(kNumbers, "5");
    this->input().focus(kTypedBuddy);
    this->input().type(kTypedBuddy, "6");
    this->input().menuCommand(kFitEntry);
    EXPECT_EQ(events, (std::vector<std::string>{"command 42", "command 7", "command 42",
                                                "command 50", "menu 40002"}));
    EXPECT_EQ(this->host().text(kNumbers), "5");
    // A program's text replaces what was typed and is all the procedure sees.
    events.clear();
    this->input().type(kNumbers, "8");
    this->host().setText(kNumbers, "9");
    this->input().finishTyping();
    EXPECT_EQ(events, (std::vector<std::string>{"command 42"}));
}

TYPED_TEST(Conformance, AMarkedFieldKeepsItsReasonUntilTheMarkIsTakenAway) {
    this->host().markField(kNumbers, "not a number: keeps 3");
    this->input().type(kNumbers, "4");
    EXPECT_EQ(this->host().fieldMark(kNumbers), "not a number: keeps 3");
    this->host().markField(kNumbers, "");
    EXPECT_EQ(this->host().fieldMark(kNumbers), "");
}

TYPED_TEST(Conformance, MarkerLinesLandOnThePictureThePendingRepaintDraws) {
    this->input().stepUpDown(kTypedUpDown, 2);  // marker at 40
    this->input().click(1);                     // repaint pending: the marker goes
    this->input().stepUpDown(kTypedUpDown, 1);  // the repaint runs first, then marker at 50
    const QImage picture = this->side.picture();
    EXPECT_EQ(picture.pixelColor(50, 100), QColor(0, 0, 0));
    EXPECT_EQ(picture.pixelColor(40, 100), QColor(255, 255, 255));
    EXPECT_EQ(picture.pixelColor(0, 100), QColor(0, 0, 0));  // the old marker of the paint
    EXPECT_EQ(picture.pixelColor(200, 150), QColor(0, 0, 255));
    // The same clicks give the same pixels on the other host.
    Procedure other;
    HeadlessSide reference(resources(), other);
    reference.input().stepUpDown(kTypedUpDown, 2);
    reference.input().click(1);
    reference.input().stepUpDown(kTypedUpDown, 1);
    EXPECT_EQ(picture, reference.picture());
}

TYPED_TEST(Conformance, NumbersOnlyEditsKeepTheDigitsRefusingControlsTakeNothing) {
    this->input().type(kNumbers, "12a3");
    EXPECT_EQ(this->host().text(kNumbers), "123");
    this->input().type(70, "4");  // read-only
    this->input().type(71, "5");  // disabled
    this->input().type(kHiddenBuddy, "6");
    EXPECT_EQ(this->host().text(70), "");
    EXPECT_EQ(this->host().text(71), "");
    EXPECT_EQ(this->host().text(kHiddenBuddy), "0");
    EXPECT_FALSE(this->input().click(6));  // hidden
    this->host().setVisible(6, true);
    EXPECT_TRUE(this->input().click(6));
    EXPECT_EQ(this->procedure.events, (std::vector<std::string>{"command 42", "command 6"}));
}

TYPED_TEST(Conformance, EnterPressesTheFirstShownDefaultButtonEscapeQuits) {
    this->input().pressKey("Enter");
    this->host().setVisible(7, false);
    this->input().pressKey("Enter");  // no default button shown: the compute command
    EXPECT_EQ(this->procedure.events, (std::vector<std::string>{"command 7", "command 1"}));
    this->input().pressKey("Escape");
    EXPECT_FALSE(this->side.running());
    this->input().click(1);  // after the end nothing reaches the procedure
    EXPECT_EQ(this->procedure.events.back(), "command 2");
}

TYPED_TEST(Conformance, RadioButtonsFormGroupsCheckBoxesFlipBeforeTheirCommand) {
    this->input().click(10);
    this->input().click(13);
    this->input().click(11);
    EXPECT_FALSE(this->host().isChecked(10));
    EXPECT_TRUE(this->host().isChecked(11));
    EXPECT_TRUE(this->host().isChecked(13));
    this->input().click(11);  // a checked radio button stays checked
    EXPECT_TRUE(this->host().isChecked(11));
    this->host().checkRadioButton(12, 13, 12);
    EXPECT_FALSE(this->host().isChecked(13));
    this->input().click(40);
    EXPECT_TRUE(this->host().isChecked(40));
    this->input().click(40);
    EXPECT_FALSE(this->host().isChecked(40));
}

const std::vector<std::string> kShapes = {"gaussian", "lorentzian", "voigt", "gamma"};

TYPED_TEST(Conformance, AChoiceBoxSendsThePickedItemAsARadioGroupDoesTheProgramsSettingsNothing) {
    auto& events = this->procedure.events;
    this->host().setChoiceItems(kChoice, kShapes);
    this->host().setChoiceIndex(kChoice, 1);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(this->host().choiceItems(kChoice), kShapes);
    EXPECT_EQ(this->host().choiceIndex(kChoice), 1);
    // A pick reads the typed edits first; the item already chosen sends its command again.
    this->input().type(kNumbers, "5");
    EXPECT_TRUE(this->input().choose(kChoice, 2));
    EXPECT_TRUE(this->input().choose(kChoice, 2));
    EXPECT_FALSE(this->input().choose(kChoice, 4));
    EXPECT_FALSE(this->input().choose(kChoice, -1));
    EXPECT_EQ(this->host().choiceIndex(kChoice), 2);
    EXPECT_EQ(events, (std::vector<std::string>{"command 42", "command 90", "command 90"}));
    // Fewer items keep an index they still hold; an index beyond them chooses none.
    this->host().setChoiceItems(kChoice, {"gaussian", "lorentzian", "voigt"});
    EXPECT_EQ(this->host().choiceIndex(kChoice), 2);
    this->host().setChoiceItems(kChoice, {"gaussian"});
    EXPECT_EQ(this->host().choiceIndex(kChoice), -1);
    this->host().setChoiceIndex(kChoice, 3);
    EXPECT_EQ(this->host().choiceIndex(kChoice), -1);
    // Hidden, it takes no pick.
    this->host().setChoiceItems(kChoice, kShapes);
    this->host().setVisible(kChoice, false);
    EXPECT_FALSE(this->input().choose(kChoice, 0));
    EXPECT_EQ(events.size(), 3u);
}

TYPED_TEST(Conformance, UpDownAndTypedFirstLettersMoveAFocusedChoiceBox) {
    auto& events = this->procedure.events;
    this->host().setChoiceItems(kChoice, kShapes);
    this->host().setChoiceIndex(kChoice, 0);
    this->input().focus(kChoice);
    const auto chosenAfter = [&](auto act) {
        act();
        return this->host().choiceIndex(kChoice);
    };
    EXPECT_EQ(chosenAfter([&] { this->input().pressKey("Down"); }), 1);
    EXPECT_EQ(chosenAfter([&] { this->input().pressKey("Up"); }), 0);
    EXPECT_EQ(chosenAfter([&] { this->input().pressKey("Up"); }), 0);  // the first: no command
    EXPECT_EQ(events.size(), 2u);
    // Letters: the first item they begin (case aside); one letter again goes on to the next.
    EXPECT_EQ(chosenAfter([&] { this->input().type(kChoice, "G"); }), 3);
    EXPECT_EQ(chosenAfter([&] { this->input().type(kChoice, "g"); }), 0);
    EXPECT_EQ(chosenAfter([&] { this->input().type(kChoice, "vo"); }), 2);
    EXPECT_EQ(chosenAfter([&] { this->input().type(kChoice, "vox"); }), 2);
    EXPECT_EQ(chosenAfter([&] { this->input().pressKey("Down"); }), 3);
    EXPECT_EQ(chosenAfter([&] { this->input().pressKey("Down"); }), 3);  // the last
    EXPECT_EQ(events, (std::vector<std::string>(6, "command 90")));
    // Enter still presses the default button.
    this->input().pressKey("Enter");
    EXPECT_EQ(events.back(), "command 7");
}

TYPED_TEST(Conformance, AnyControlCarriesTheTooltipTheProgramGivesIt) {
    this->host().setToolTip(kChoice, "the line shape of every line");
    this->host().setToolTip(kTypedBuddy, "0 ... 10");
    this->host().setToolTip(1, "computes the spectrum");
    EXPECT_EQ(this->host().toolTip(kChoice), "the line shape of every line");
    EXPECT_EQ(this->host().toolTip(kTypedBuddy), "0 ... 10");
    EXPECT_EQ(this->host().toolTip(1), "computes the spectrum");
    // A mark does not replace it.
    this->host().markField(kTypedBuddy, "not a number: keeps 3");
    EXPECT_EQ(this->host().toolTip(kTypedBuddy), "0 ... 10");
    this->host().setToolTip(1, "");
    EXPECT_EQ(this->host().toolTip(1), "");
    EXPECT_TRUE(this->procedure.events.empty());
}

TYPED_TEST(Conformance, AcceleratorsGiveMenuCommandsExitEndsTheProgram) {
    this->input().pressKey("F1");
    this->input().pressKey("Alt+?");
    EXPECT_TRUE(this->side.running());
    EXPECT_TRUE(this->procedure.events.empty());
    this->input().pressKey("F5");  // the program's own entry
    EXPECT_EQ(this->procedure.events, (std::vector<std::string>{"menu 40002"}));
    this->input().pressKey("Ctrl+Q");
    EXPECT_FALSE(this->side.running());
}

TYPED_TEST(Conformance, ProgramMenuEntriesReachTheProcedureCheckableOnesFlipFirst) {
    EXPECT_TRUE(this->host().isMenuChecked(kResidualEntry));
    this->input().menuCommand(kResidualEntry);
    EXPECT_FALSE(this->host().isMenuChecked(kResidualEntry));
    this->host().setMenuChecked(kResidualEntry, true);
    this->input().menuCommand(kFitEntry);
    this->input().menuCommand(30003);  // grayed shared entry: nothing
    EXPECT_EQ(this->procedure.events, (std::vector<std::string>{"menu 40001", "menu 40002"}));
    EXPECT_TRUE(this->host().isMenuChecked(kResidualEntry));
    EXPECT_FALSE(this->host().isMenuChecked(kFitEntry));  // not checkable
    this->input().menuCommand(kExitCommand);
    EXPECT_FALSE(this->side.running());
}

TYPED_TEST(Conformance, TheMouseOverThePlotReachesTheProcedureWhichSetsTheStatusLine) {
    this->input().moveMouseOverPlot(PlotPoint{120, 45});
    EXPECT_EQ(this->side.statusText(), "x 120, y 45");
    this->input().moveMouseOverPlot(std::nullopt);
    EXPECT_EQ(this->side.statusText(), "outside");
}

TYPED_TEST(Conformance, TextDrawnInThePaintGivesTheSamePixelsOnBothHosts) {
    this->procedure.label = "g = 2.0023";
    this->host().requestRepaint();
    const QImage picture = this->side.picture();
    int green = 0;
    for (int y = 55; y < 80; ++y) {
        for (int x = 150; x < 250; ++x) {
            green += picture.pixelColor(x, y) != QColor(255, 255, 255) ? 1 : 0;
        }
    }
    EXPECT_GT(green, 40);
    Procedure other;
    other.label = this->procedure.label;
    HeadlessSide reference(resources(), other);
    EXPECT_EQ(picture, reference.picture());
}

TYPED_TEST(Conformance, SaveDialogRefusesAnExistingNameAndTakesTheNext) {
    const epr::testing::ScratchFolder scratch;
    const std::filesystem::path& folder = scratch.path();
    std::ofstream(folder / "old.txt") << "keep\n";
    FileDialogSettings settings;
    this->input().queueFileAnswer((folder / "old").string());
    this->input().queueFileAnswer((folder / "new").string());
    EXPECT_EQ(this->host().chooseFile(FileDialogKind::save, settings),
              (folder / "new.txt").string());
    this->input().queueFileAnswer((folder / "old.txt").string());
    EXPECT_EQ(this->host().chooseFile(FileDialogKind::save, settings), std::nullopt);
    this->input().queueFileAnswer((folder / "old.txt").string());
    EXPECT_EQ(this->host().chooseFile(FileDialogKind::open, settings),
              (folder / "old.txt").string());
}

// A panel with an edit, a default button that copies the edit into a label, and a check box.
constexpr ControlTemplate kPanelControls[] = {
    {100, ControlKind::edit, "", {5, 5, 60, 12}, st::numbersOnly},
    {101, ControlKind::pushButton, "Copy", {70, 5, 40, 14}, st::defaultButton},
    {102, ControlKind::label, "", {5, 25, 100, 10}},
    {103, ControlKind::checkBox, "fix", {5, 40, 40, 10}},
};

class PanelProcedureRecorder final : public PanelProcedure {
  public:
    void init(PanelHost& panel) override { panel.setText(100, "7"); }
    void command(PanelHost& panel, int id, Notification n) override {
        if (n == Notification::focusIn || n == Notification::focusOut) {
            return;
        }
        events.push_back(id);
        if (id == 101) {
            panel.setText(102, "copied " + panel.text(100));
        }
    }
    void closed() override { ++closings; }
    std::vector<int> events;
    int closings = 0;
};

TYPED_TEST(Conformance, PanelsHaveTheirOwnControlsAndProcedureAndClose) {
    PanelDescription description;
    description.dialog.caption = "Fit";
    description.dialog.width = 120;
    description.dialog.height = 60;
    description.dialog.controls = kPanelControls;
    PanelProcedureRecorder recorder;
    PanelHost& panel = this->host().openPanel(description, recorder);
    UserInput& input = this->side.panelInput(panel);
    EXPECT_TRUE(panel.isOpen());
    EXPECT_EQ(panel.text(100), "7");
    input.type(100, "4b2");
    input.pressKey("Enter");
    EXPECT_EQ(panel.text(102), "copied 42");
    input.click(103);
    EXPECT_TRUE(panel.isChecked(103));
    EXPECT_FALSE(this->host().isChecked(40));  // the dialog's controls are its own
    EXPECT_EQ(recorder.events, (std::vector<int>{100, 100, 101, 103}));
    EXPECT_TRUE(this->procedure.events.empty());
    input.pressKey("Escape");  // closes the panel, not the program
    EXPECT_FALSE(panel.isOpen());
    EXPECT_TRUE(this->side.running());
    EXPECT_EQ(recorder.closings, 1);
    input.click(101);
    EXPECT_EQ(recorder.events.size(), 4u);

    PanelProcedureRecorder second;
    PanelHost& again = this->host().openPanel(description, second);
    this->host().closePanel(again);
    EXPECT_EQ(second.closings, 1);
    EXPECT_FALSE(again.isOpen());
}

TYPED_TEST(Conformance, WorkOffTheInterfaceThreadReportsItsResultOrIsCancelled) {
    struct Record {
        int steps = 0;
    };
    const auto countUp = [](Record& record, const Progress& progress) {
        progress.range(0, record.steps);
        int done = 0;
        for (; done < record.steps && !progress.stopRequested(); ++done) {
            progress.report(0, done + 1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done;
    };
    std::optional<int> result;
    int lastProgress = 0;
    epr::BackgroundWork work;
    work.start(this->host(),
               epr::WorkRequest<Record, int>{{50},
                                             countUp,
                                             nullptr,
                                             [&](int, int at) { lastProgress = at; },
                                             [&](std::optional<int> r) { result = r; }});
    this->side.settle([&] { return !work.running(); });
    EXPECT_EQ(result, 50);
    EXPECT_EQ(lastProgress, 50);

    // Cancelled from its progress report, it delivers no result.
    bool delivered = false;
    epr::BackgroundWork cancelled;
    cancelled.start(this->host(), epr::WorkRequest<Record, int>{{100000},
                                                                countUp,
                                                                nullptr,
                                                                [&](int, int at) {
                                                                    if (at >= 5) {
                                                                        cancelled.cancel();
                                                                    }
                                                                },
                                                                [&](std::optional<int> r) {
                                                                    delivered = true;
                                                                    result = r;
                                                                }});
    this->side.settle([&] { return !cancelled.running(); });
    EXPECT_TRUE(delivered);
    EXPECT_EQ(result, std::nullopt);
}

// The real widgets: the plot follows the mouse, the edits show their whole text.
TEST(QtWidgets, ThePlotFollowsTheMouse) {
    Procedure procedure;
    QtSide side(resources(), procedure);
    QWidget* plot = side.qt().mainWindow()->findChild<QWidget*>("plot");
    ASSERT_NE(plot, nullptr);
    QTest::mouseMove(plot, QPoint(30, 40));
    EXPECT_EQ(side.qt().statusText(), "x 30, y 40");
}

TEST(QtWidgets, APanelIsAModelessWindowOfTheMainWindowWithRealControls) {
    Procedure procedure;
    QtSide side(resources(), procedure);
    PanelDescription description;
    description.dialog.caption = "Fit";
    description.dialog.width = 120;
    description.dialog.height = 60;
    description.dialog.controls = kPanelControls;
    PanelProcedureRecorder recorder;
    PanelHost& panel = side.host().openPanel(description, recorder);
    QWidget* window = side.qt().panelWindow(panel);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->parentWidget(), side.qt().mainWindow());
    EXPECT_EQ(window->windowTitle(), "Fit");
    auto* edit = qobject_cast<QLineEdit*>(side.qt().panelControlWidget(panel, 100));
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, "3x1");
    QTest::mouseClick(side.qt().panelControlWidget(panel, 101), Qt::LeftButton);
    EXPECT_EQ(panel.text(102), "copied 31");
    window->close();  // the close box
    EXPECT_EQ(recorder.closings, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(side.running());
}

TEST(QtWidgets, AMarkedEditShowsARedFrameAndItsReasonAsTooltip) {
    Procedure procedure;
    QtSide side(resources(), procedure);
    QWidget* edit = side.qt().controlWidget(kTypedBuddy);
    const auto leftFrame = [edit] {
        return edit->grab().toImage().pixelColor(0, edit->height() / 2);
    };
    const QColor unmarked = leftFrame();
    side.host().markField(kTypedBuddy, "adjusted to 100: the sweep starts at 100 G or more");
    EXPECT_EQ(edit->toolTip(), "adjusted to 100: the sweep starts at 100 G or more");
    EXPECT_EQ(leftFrame(), QColor(220, 0, 0));
    side.host().markField(kTypedBuddy, "");
    EXPECT_TRUE(edit->toolTip().isEmpty());
    EXPECT_EQ(leftFrame(), unmarked);
}

TEST(QtWidgets, KeysOnTheWidgetsStepUpDownsAndTabCommitsTheTypedText) {
    Procedure procedure;
    QtSide side(resources(), procedure);
    QWidget* upDown = side.qt().controlWidget(kShownUpDown);
    upDown->setFocus(Qt::TabFocusReason);
    QTest::keyClick(upDown, Qt::Key_Right);
    QTest::keyClick(upDown, Qt::Key_Right);
    EXPECT_EQ(side.host().text(kShownBuddy), "2");
    // In an editable field the sideways keys move the cursor; leaving it reads the text.
    auto* edit = qobject_cast<QLineEdit*>(side.qt().controlWidget(kTypedBuddy));
    edit->setFocus(Qt::TabFocusReason);
    edit->setText("");
    QTest::keyClicks(edit, "53");
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClicks(edit, "4");
    EXPECT_EQ(edit->text(), "543");
    EXPECT_EQ(std::count(procedure.events.begin(), procedure.events.end(), "command 50"), 0);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(procedure.events.back(), "command 50");
    EXPECT_EQ(side.host().upDownPosition(kTypedUpDown), 0);
}

TEST(QtWidgets, AChoiceBoxShowsTheModelAndPassesKeysLettersAndPicksOnToIt) {
    Procedure procedure;
    QtSide side(resources(), procedure);
    side.host().setChoiceItems(kChoice, kShapes);
    side.host().setChoiceIndex(kChoice, 0);
    auto* combo = qobject_cast<QComboBox*>(side.qt().controlWidget(kChoice));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->itemText(2), "voigt");
    EXPECT_EQ(combo->currentIndex(), 0);
    combo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(side.host().choiceIndex(kChoice), 1);
    QTest::keyClicks(combo, "vo");  // typed together: one search
    EXPECT_EQ(side.host().choiceIndex(kChoice), 2);
    EXPECT_EQ(combo->currentIndex(), 2);
    // Picked from the open list.
    combo->showPopup();
    QTest::keyClick(combo->view(), Qt::Key_Up);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    EXPECT_EQ(side.host().choiceIndex(kChoice), 1);
    EXPECT_EQ(std::count(procedure.events.begin(), procedure.events.end(), "command 90"), 3);
    // Set by the program: the box follows and sends nothing.
    side.host().setChoiceIndex(kChoice, 3);
    EXPECT_EQ(combo->currentIndex(), 3);
    EXPECT_EQ(std::count(procedure.events.begin(), procedure.events.end(), "command 90"), 3);
}

TEST(QtWidgets, ATooltipShowsOnItsWidgetAMarkedFieldsReasonAboveIt) {
    Procedure procedure;
    QtSide side(resources(), procedure);
    QWidget* edit = side.qt().controlWidget(kTypedBuddy);
    side.host().setToolTip(kTypedBuddy, "0 ... 10");
    side.host().setToolTip(kChoice, "the line shape");
    EXPECT_EQ(edit->toolTip(), "0 ... 10");
    EXPECT_EQ(side.qt().controlWidget(kChoice)->toolTip(), "the line shape");
    side.host().markField(kTypedBuddy, "not a number: keeps 3");
    EXPECT_EQ(edit->toolTip(), "not a number: keeps 3\n0 ... 10");
    side.host().markField(kTypedBuddy, "");
    EXPECT_EQ(edit->toolTip(), "0 ... 10");
}

TEST(QtWidgets, AnAcceleratorKeyOfExitEndsTheProgram) {
    Procedure procedure;
    QtSide side(resources(), procedure);
    QTest::keyClick(side.qt().parameterDialog(), Qt::Key_F1);
    EXPECT_TRUE(side.running());
    QTest::keyClick(side.qt().parameterDialog(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(side.running());
}

}  // namespace
}  // namespace epr::platform

int main(int argc, char** argv) {
    epr::platform::useOffscreenScreen({1280, 1024});
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
