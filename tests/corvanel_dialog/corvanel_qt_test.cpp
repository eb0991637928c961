/*
 * Repeats the core of the Corvanel dialog checks on real Qt widgets: mouse and key events go in,
 * and the widget texts and the dialog's record are read back. The program has its own main because
 * a QApplication must exist before the fixture builds its widgets.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "platform/qt_host.hpp"
#include "platform/qt_program.hpp"
#include "radicals/corvanel_dialog.hpp"
#include "radicals/corvanel_resources.hpp"
#include "shell/frame.hpp"

namespace epr::radicals {
namespace {

// Corvanel in real (offscreen) windows.
class QtCorvanel : public ::testing::Test {
  protected:
    QtCorvanel() {
        options.onEnd = [] {};
        host = std::make_unique<platform::QtHost>(corvanelResources(), options);
        host->start(dialog);
        QCoreApplication::processEvents();
    }

    // The host is declared last and so destroyed first, while the dialog it was started with still
    // exists.
    platform::QtHostOptions options;
    CorvanelDialog dialog;
    std::unique_ptr<platform::QtHost> host;
};

TEST_F(QtCorvanel, ArrowsOfAnUpDownStepItsNucleusAndEnterComputes) {
    // Nucleus 5: its edit 1017 follows the hidden counter 1016 in the dialog.
    const NucleusControls& nucleus = kComponentOneNuclei[4];
    auto* edit = qobject_cast<QLineEdit*>(host->controlWidget(nucleus.spinEdit));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->text(), "0");
    const auto arrows = host->controlWidget(nucleus.spinUpDown)->findChildren<QToolButton*>();
    ASSERT_EQ(arrows.size(), 2);
    // The order of the two buttons is not relied on; the arrow type tells which one steps up.
    QToolButton* right = arrows[0]->arrowType() == Qt::RightArrow ? arrows[0] : arrows[1];
    for (int k = 0; k < 3; ++k) {
        QTest::mouseClick(right, Qt::LeftButton);
    }
    EXPECT_EQ(edit->text(), "3");
    EXPECT_EQ(dialog.parameters().twiceSpin[4], 3);
    EXPECT_EQ(host->text(kNTimesCounters[3].edit), "1");

    QTest::keyClicks(edit, "7");
    EXPECT_EQ(edit->text(), "3");

    host->setText(kComponentOneNuclei[4].splittingEdit, "12");
    // The event goes straight to the dialog, so the result does not depend on which widget has the
    // focus.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(host->parameterDialog(), &enter);
    EXPECT_GT(dialog.parameters().simulatedTrace.amplitude, 0.0f);
}

}  // namespace
}  // namespace epr::radicals

int main(int argc, char** argv) {
    // The screen must be chosen before the application exists, since Qt picks its platform when
    // QApplication is constructed.
    epr::platform::useOffscreenScreen({1280, 1024});
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
