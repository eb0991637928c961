/*
 * Runs the Marlinth dialog in real Qt widgets on an offscreen screen and checks what a user would
 * see during one long computation. The fixture joins dialog and host, the test fills in fields
 * through the host, and an event filter on the progress bar records the painted values. Those
 * values are then held against the elapsed time, and a slider is moved to see that record and text
 * field follow.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <memory>
#include <vector>

#include "gstrain/marlinth_dialog.hpp"
#include "gstrain/marlinth_resources.hpp"
#include "platform/qt_controls.hpp"
#include "platform/qt_host.hpp"
#include "platform/qt_program.hpp"
#include "shell/frame.hpp"

namespace epr::gstrain {
namespace {

// Writes down the value a progress bar shows each time it is painted.
class PaintWatcher final : public QObject {
  public:
    explicit PaintWatcher(QProgressBar* bar) : bar_(bar) { bar->installEventFilter(this); }
    bool eventFilter(QObject* object, QEvent* event) override {
        if (object == bar_ && event->type() == QEvent::Paint) {
            shown.push_back(bar_->value());
        }
        // False lets the event go on to the bar, so watching does not stop it from painting.
        return false;
    }
    std::vector<int> shown;

  private:
    QProgressBar* bar_;
};

// Marlinth in real (offscreen) windows.
class QtMarlinth : public ::testing::Test {
  protected:
    QtMarlinth() {
        options.toneSink = [](int, int) {};
        options.onEnd = [] {};
        host = std::make_unique<platform::QtHost>(marlinthResources(), options);
        host->start(dialog);
        QCoreApplication::processEvents();
    }

    // Members are destroyed in reverse order, so the host goes before the dialog it was started
    // with. Keep the host declared last.
    platform::QtHostOptions options;
    MarlinthDialog dialog;
    std::unique_ptr<platform::QtHost> host;
};

TEST_F(QtMarlinth, TheBarStandsInsideTheComputeButtonAboveItAndAdvancesDuringTheComputation) {
    auto* bar = qobject_cast<QProgressBar*>(host->controlWidget(kProgressBar));
    auto* button = qobject_cast<QPushButton*>(host->controlWidget(kComputeCommand));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(bar->orientation(), Qt::Vertical);
    EXPECT_TRUE(button->geometry().contains(bar->geometry()));
    // Siblings are stacked in the order of their parent's children: the bar comes later.
    const auto& siblings = bar->parentWidget()->children();
    EXPECT_GT(siblings.indexOf(bar), siblings.indexOf(button));

    host->setText(kThetaStepsEdit, "300");
    host->setText(kPhiStepsEdit, "31");
    host->click(1021);  // the box flips the flag of comp-2
    // Installed only after the fields are set, so paints caused by that setup are not recorded.
    PaintWatcher watch(bar);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QElapsedTimer clock;
    clock.start();
    // The event is delivered synchronously, so clock and watcher cover the whole computation by
    // the time this returns.
    QApplication::sendEvent(host->parameterDialog(), &enter);
    // Painted while the rows went by, at most once a display frame (and at either end).
    const auto frames = clock.elapsed() / platform::QtControlView::kFrameMs;
    ASSERT_GE(watch.shown.size(), 2u);
    // The division drops a partial frame; the 3 leaves room for that one and for the paints at
    // either end.
    EXPECT_LE(static_cast<long long>(watch.shown.size()), frames + 3);
    // The first painted value is left out of the ordering, so it may be higher than those that
    // follow.
    EXPECT_TRUE(std::is_sorted(watch.shown.begin() + 1, watch.shown.end()));
    // 600 is twice the 300 theta steps typed above.
    EXPECT_EQ(watch.shown.back(), 600);
    EXPECT_GT(dialog.parameters().simulatedTrace.amplitude, 0.0f);

    auto* offset = qobject_cast<QSlider*>(host->controlWidget(kOffsetTrackBar));
    ASSERT_NE(offset, nullptr);
    offset->setValue(150);
    QCoreApplication::processEvents();
    EXPECT_FLOAT_EQ(dialog.parameters().plotOffset, 4.5f);
    EXPECT_EQ(host->text(kOffsetEdit), "4.50 ");
}

}  // namespace
}  // namespace epr::gstrain

int main(int argc, char** argv) {
    // This has to come before QApplication is built, because Qt chooses its platform plugin in
    // that constructor.
    epr::platform::useOffscreenScreen({1280, 1024});
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
