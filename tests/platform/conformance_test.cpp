// The same scenarios on both hosts: what a person does gives the same control states, the same
// commands to the procedure and the same picture on the main window.

#include <gtest/gtest.h>

#include <QApplication>
#include <string>
#include <vector>

#include "host_sides.hpp"
#include "platform/frame_rules.hpp"
#include "platform/qt_program.hpp"

namespace epr::platform {
namespace {

using testing::HeadlessSide;
using testing::QtSide;
namespace st = style;

constexpr int kNumbers = 42;
constexpr int kTypedBuddy = 50;
constexpr int kTypedUpDown = 51;
constexpr int kHiddenBuddy = 60;
constexpr int kHiddenUpDown = 61;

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
};

constexpr Accelerator kAccelerators[] = {
    {"F1", kHelpContentsCommand},
    {"Alt+?", kAboutMenuCommand},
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
        events.clear();
    }
    bool command(DialogHost& host, int id, Notification n) override {
        if (n == Notification::focusIn || n == Notification::focusOut) {
            return false;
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
    void paint(DialogHost&, Canvas& canvas) override {
        ++paints;
        canvas.setPen({{0, 0, 255}, 1, PenStyle::solid});
        canvas.moveTo(0, 150);
        canvas.lineTo(kPictureWidthForPaint, 150);
        marker = 0;
        canvas.invertRect(marker, 10, 1, 200);
        canvas.invertRect(marker, 10, 1, 200);
    }

    static constexpr int kPictureWidthForPaint = 399;
    std::vector<std::string> events;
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

}  // namespace
}  // namespace epr::platform

int main(int argc, char** argv) {
    epr::platform::useOffscreenScreen({1280, 1024});
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
