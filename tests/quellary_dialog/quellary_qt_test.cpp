#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>
#include <string>

#include "platform/qt_host.hpp"
#include "platform/qt_program.hpp"
#include "rhombogram/quellary_dialog.hpp"
#include "rhombogram/quellary_resources.hpp"

namespace epr::rhombogram {
namespace {

void waitUntil(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// Quellary in real (offscreen) windows.
class QtQuellary : public ::testing::Test {
  protected:
    QtQuellary() {
        options.toneSink = [](int, int) {};
        options.onEnd = [] {};
        host = std::make_unique<platform::QtHost>(quellaryResources(), options);
        host->start(dialog);
        QCoreApplication::processEvents();
    }

    platform::QtHostOptions options;
    QuellaryDialog dialog;
    std::unique_ptr<platform::QtHost> host;
};

TEST_F(QtQuellary, TheUpArrowStepsRhombicityThroughTheHiddenBuddy) {
    QWidget* upDown = host->controlWidget(kRhombicityUpDown);
    ASSERT_NE(upDown, nullptr);
    const auto arrows = upDown->findChildren<QToolButton*>();
    ASSERT_EQ(arrows.size(), 2);
    QToolButton* up = arrows[0]->arrowType() == Qt::UpArrow ? arrows[0] : arrows[1];
    up->click();
    EXPECT_EQ(host->text(kRhombicityDisplay), "0.001 ");
    EXPECT_NE(host->text(kFirstGRowDisplay), "2.000      4.000      4.000 ");
}

// The buddy is hidden and never has the focus: the up-down takes it and the arrow keys itself.
TEST_F(QtQuellary, AnArrowKeyOnTheUpDownStepsRhombicityAndRewritesTheRows) {
    QWidget* upDown = host->controlWidget(kRhombicityUpDown);
    ASSERT_NE(upDown, nullptr);
    host->parameterDialog()->activateWindow();
    upDown->setFocus();
    QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : upDown,
                    Qt::Key_Up);
    EXPECT_EQ(host->text(kRhombicityDisplay), "0.001 ");
    EXPECT_NE(host->text(kFirstGRowDisplay), "2.000      4.000      4.000 ");
    QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : upDown,
                    Qt::Key_Down);
    EXPECT_EQ(host->text(kRhombicityDisplay), "0.000 ");
    EXPECT_EQ(host->text(kFirstGRowDisplay), "2.000      4.000      4.000 ");
}

// The distributed spectrum runs beside the window: its bar advances while the window answers,
// the button pressed again stops it, and Quit during a run ends the program cleanly.
TEST_F(QtQuellary, TheDistributedSpectrumRunsBesideTheWindowAndStopsOnItsButtonAndOnQuit) {
    host->type(kStepZEdit, "999");
    host->type(kDistributionStepsEdit, "2001");
    const auto underWay = [&] { return host->progressPosition(kDistributionProgress) > 2; };
    host->click(kDistributedSpectrum);
    waitUntil(underWay, 20000);
    ASSERT_TRUE(dialog.distributedRunning()) << "the distribution ended before it was stopped";
    host->type(kLinewidthEdit, "12.0");  // the window takes input meanwhile
    host->finishTyping();
    EXPECT_EQ(dialog.parameters().linewidth, 12.0f);
    host->click(kDistributedSpectrum);
    waitUntil([&] { return !dialog.distributedRunning(); }, 20000);
    EXPECT_FALSE(dialog.distributedRunning());
    EXPECT_NE(host->statusText().find("stopped"), std::string::npos) << host->statusText();
    EXPECT_EQ(dialog.parameters().simulatedTrace.amplitude, 0.0f);  // nothing was shown before

    host->click(kDistributedSpectrum);
    waitUntil(underWay, 20000);
    ASSERT_TRUE(dialog.distributedRunning());
    host->click(kQuitCommand);
    EXPECT_TRUE(host->finished());
    EXPECT_FALSE(dialog.distributedRunning());
}

}  // namespace
}  // namespace epr::rhombogram

int main(int argc, char** argv) {
    epr::platform::useOffscreenScreen({1280, 1024});
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
