#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <string>

#include "platform/qt_host.hpp"
#include "platform/qt_program.hpp"
#include "rhombogram/quellary_dialog.hpp"
#include "rhombogram/quellary_resources.hpp"

namespace epr::rhombogram {
namespace {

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

}  // namespace
}  // namespace epr::rhombogram

int main(int argc, char** argv) {
    epr::platform::useOffscreenScreen({1280, 1024});
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
