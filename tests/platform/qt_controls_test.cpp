/*
 * Runs the Qt host's controls in offscreen windows with simulated mouse and key input. The fixture
 * builds a dialog from a template, starts a recording procedure on it and reaches the real Qt
 * widgets by control id. Input goes to the widgets, while results are read from the widgets, from
 * the host and from the recorded events, so both directions of the connection are tested. The main
 * function sets up the screen and the application before the first widget exists.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <string>
#include <vector>

#include "platform/qt_controls.hpp"
#include "platform/qt_host.hpp"
#include "platform/qt_program.hpp"
#include "shell/frame.hpp"

namespace epr::platform {
namespace {

namespace st = style;

// One control of every kind the programs' dialogs use.
constexpr ControlTemplate kControls[] = {
    {kStaticId, ControlKind::groupBox, "Group", {0, 0, 200, 100}},
    {1, ControlKind::pushButton, "Go", {5, 5, 40, 20}, st::defaultButton},
    {10, ControlKind::radioButton, "a", {50, 5, 30, 10}},
    {11, ControlKind::radioButton, "b", {50, 15, 30, 10}},
    {12, ControlKind::radioButton, "c", {50, 25, 30, 10}, st::groupStart},
    {13, ControlKind::radioButton, "d", {50, 35, 30, 10}},
    {20, ControlKind::edit, "", {90, 5, 30, 12}, st::readOnly | st::centred},
    {21, ControlKind::upDown, "", {120, 5, 20, 12}, st::setBuddyInt | st::arrowKeys},
    {30, ControlKind::trackBar, "", {90, 20, 60, 15}, st::noTicks},
    {31, ControlKind::progressBar, "", {150, 20, 6, 60}, st::vertical | st::smooth},
    {40, ControlKind::checkBox, "on", {5, 40, 40, 10}},
    {41, ControlKind::label, "caption", {5, 55, 40, 10}, st::alignRight},
    {42, ControlKind::edit, "", {5, 70, 40, 12}, st::numbersOnly},
    {kStaticId, ControlKind::blackFrame, "", {160, 5, 2, 80}},
    {kStaticId, ControlKind::separator, "", {5, 90, 150, 1}},
    {kStaticId, ControlKind::icon, "Test", {170, 5, 21, 20}},
};

// The static object is built once and outlives the hosts of all tests.
const ProgramResources& resources() {
    static const ProgramResources r = [] {
        ProgramResources p;
        p.name = "Test";
        p.dialog.caption = "Test";
        p.dialog.width = 200;
        p.dialog.height = 100;
        p.dialog.controls = kControls;
        p.accelerators = kSharedAccelerators;
        return p;
    }();
    return r;
}

class Recorder final : public DialogProcedure {
  public:
    void init(DialogHost& host) override {
        host.setUpDownRange(21, 0, 3);
        host.setUpDownPosition(21, 0);
        host.setTrackBarRange(30, 0, 200);
        host.setTrackBarPosition(30, 100);
        host.setProgressRange(31, 1, 40);
        // Comes last, so that notifications caused by the settings above are not counted.
        events.clear();
    }
    bool command(DialogHost&, int id, Notification n) override {
        // Clicks and setFocus move the focus between controls; those notifications are left out,
        // so the lists hold only real actions.
        if (n != Notification::focusIn && n != Notification::focusOut) {
            events.push_back("command " + std::to_string(id));
        }
        return false;
    }
    bool scroll(DialogHost&, int id) override {
        events.push_back("scroll " + std::to_string(id));
        return true;
    }
    void paint(DialogHost&, Canvas&) override {}

    std::vector<std::string> events;
};

class QtControls : public ::testing::Test {
  protected:
    QtControls() {
        QtHostOptions options;
        options.onEnd = [] {};
        host = std::make_unique<QtHost>(resources(), options);
        // Runs the procedure's init, so ranges and positions are set when a test body begins.
        host->start(procedure);
    }
    // Gives null when the control is of another class, so W has to match the kind in the template.
    template <class W>
    W* widget(int id) {
        return qobject_cast<W*>(host->controlWidget(id));
    }
    Recorder procedure;
    // Declared after the procedure and therefore destroyed before it, so the host does not outlive
    // the procedure it calls.
    std::unique_ptr<QtHost> host;
};

TEST_F(QtControls, UpDownArrowsStepTheBuddyWithinTheRange) {
    const auto arrows = host->controlWidget(21)->findChildren<QToolButton*>();
    ASSERT_EQ(arrows.size(), 2);
    // Picked by arrow direction, because the order of the child widgets is not fixed here.
    QToolButton* up = arrows[0]->arrowType() == Qt::RightArrow ? arrows[0] : arrows[1];
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(widget<QLineEdit>(20)->text(), "1");
    // Same order as in the headless host: first the buddy's text change, then the scroll.
    EXPECT_EQ(procedure.events, (std::vector<std::string>{"command 20", "scroll 21"}));
    for (int i = 0; i < 5; ++i) {
        QTest::mouseClick(up, Qt::LeftButton);
    }
    // 1 plus five clicks would be 6; the range set in init ends at 3.
    EXPECT_EQ(host->upDownPosition(21), 3);
    // The buddy's arrow keys step it too.
    widget<QLineEdit>(20)->setFocus();
    QTest::keyClick(widget<QLineEdit>(20), Qt::Key_Down);
    EXPECT_EQ(widget<QLineEdit>(20)->text(), "2");
    // The up-down takes the focus itself and steps with the arrow keys.
    EXPECT_NE(host->controlWidget(21)->focusPolicy() & Qt::TabFocus, 0);
    QTest::keyClick(host->controlWidget(21), Qt::Key_Up);
    EXPECT_EQ(widget<QLineEdit>(20)->text(), "3");
}

TEST_F(QtControls, TrackBarScrollsOnlyWhenTheUserMovesIt) {
    EXPECT_EQ(widget<QSlider>(30)->value(), 100);
    EXPECT_TRUE(procedure.events.empty());
    QTest::keyClick(widget<QSlider>(30), Qt::Key_Right);
    // One arrow key moves the slider by a single unit from the 100 set in init.
    EXPECT_EQ(host->trackBarPosition(30), 101);
    EXPECT_EQ(procedure.events, (std::vector<std::string>{"scroll 30"}));
}

TEST_F(QtControls, RadioGroupsCheckBoxesAndProgress) {
    QTest::mouseClick(widget<QRadioButton>(10), Qt::LeftButton);
    QTest::mouseClick(widget<QRadioButton>(13), Qt::LeftButton);
    // Takes the check from 10 but not from 13, which belongs to the group that starts at 12.
    QTest::mouseClick(widget<QRadioButton>(11), Qt::LeftButton);
    EXPECT_FALSE(host->isChecked(10));
    EXPECT_TRUE(host->isChecked(11));
    EXPECT_TRUE(host->isChecked(13));
    host->checkRadioButton(12, 13, 12);
    EXPECT_FALSE(host->isChecked(13));

    QTest::mouseClick(widget<QCheckBox>(40), Qt::LeftButton);
    EXPECT_TRUE(host->isChecked(40));
    EXPECT_EQ(procedure.events.back(), "command 40");

    // A bar repaints at most once a frame, and shows the last position set.
    host->setProgressPosition(31, 20);
    host->setProgressPosition(31, 25);
    // The value may arrive with a later repaint, so the event loop runs until it does, for at most
    // two seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return widget<QProgressBar>(31)->value() == 25; }, 2000));
    EXPECT_EQ(widget<QProgressBar>(31)->orientation(), Qt::Vertical);

    // The letter is dropped while typing and the digits around it are kept.
    QTest::keyClicks(widget<QLineEdit>(42), "12a3");
    EXPECT_EQ(host->text(42), "123");  // numbers only
    EXPECT_EQ(host->text(41), "caption");
}

}  // namespace
}  // namespace epr::platform

int main(int argc, char** argv) {
    // Must come before the QApplication, since Qt chooses its platform and screens while that
    // object is constructed.
    epr::platform::useOffscreenScreen({1280, 1024});
    // Takes Qt's own options out of argc and argv before GoogleTest reads the rest.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
