#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "hyperfine/brannock_dialog.hpp"
#include "hyperfine/brannock_resources.hpp"
#include "platform/qt_controls.hpp"
#include "platform/qt_host.hpp"
#include "platform/qt_program.hpp"
#include "shell/frame.hpp"
#include "shell/powder_menu.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::hyperfine {
namespace {

// Writes down the value a progress bar shows each time it is painted.
class PaintWatcher final : public QObject {
  public:
    explicit PaintWatcher(QProgressBar* bar) : bar_(bar) { bar->installEventFilter(this); }
    bool eventFilter(QObject* object, QEvent* event) override {
        if (object == bar_ && event->type() == QEvent::Paint) {
            shown.push_back(bar_->value());
        }
        return false;
    }
    std::vector<int> shown;

  private:
    QProgressBar* bar_;
};

// Brannock in real (offscreen) windows.
class QtBrannock : public ::testing::Test {
  protected:
    QtBrannock() {
        options.toneSink = [this](int hz, int ms) { tones.push_back({hz, ms}); };
        options.onEnd = [] {};
        host = std::make_unique<platform::QtHost>(brannockResources(), options);
        host->start(dialog);
        QCoreApplication::processEvents();
    }
    QProgressBar* bar(int id) { return qobject_cast<QProgressBar*>(host->controlWidget(id)); }

    platform::QtHostOptions options;
    std::vector<std::pair<int, int>> tones;
    BrannockDialog dialog;
    std::unique_ptr<platform::QtHost> host;
};

TEST_F(QtBrannock, ProgressBarsStandUprightAndAdvanceOncePerFrameDuringTheComputation) {
    QProgressBar* first = bar(kProgressBar1);
    QProgressBar* second = bar(kProgressBar2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->orientation(), Qt::Vertical);
    EXPECT_GT(first->height(), 5 * first->width());

    host->setText(kThetaStepsEdit, "300");
    host->setText(kRelativeIntensityEdit2, "0.5");
    host->setText(kMetalSpinEdit2, "1.5");
    host->setText(1042, "150");
    PaintWatcher watchFirst(first);
    PaintWatcher watchSecond(second);
    QElapsedTimer clock;
    clock.start();
    qobject_cast<QPushButton*>(host->controlWidget(kComputeCommand))->click();
    const auto frames = clock.elapsed() / platform::QtControlView::kFrameMs;

    // Each bar was painted while the rows went by, at most once a display frame (and at the
    // start and the end of its range), and shows the last row.
    for (const auto* watch : {&watchFirst, &watchSecond}) {
        ASSERT_GE(watch->shown.size(), 2u);
        EXPECT_LE(static_cast<long long>(watch->shown.size()), frames + 3);
        EXPECT_TRUE(std::is_sorted(watch->shown.begin() + 1, watch->shown.end()));
        EXPECT_EQ(watch->shown.back(), 300);
    }
    EXPECT_GT(dialog.parameters().simulatedTrace.amplitude, 0.0f);
}

TEST_F(QtBrannock, EnterPressesUpdateSpectrumAndTheTrackBarsMoveTheSettings) {
    host->setText(kThetaStepsEdit, "10");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(host->parameterDialog(), &enter);
    EXPECT_GT(dialog.parameters().simulatedTrace.amplitude, 0.0f);

    auto* blowup = qobject_cast<QSlider*>(host->controlWidget(kBlowupTrackBar));
    ASSERT_NE(blowup, nullptr);
    blowup->setValue(100);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.parameters().plotBlowup, 10.0f);
    EXPECT_EQ(host->text(kBlowupEdit), "10.00 ");
}

TEST_F(QtBrannock, InvalidSpinSoundsTheSpinTone) {
    auto* edit = qobject_cast<QLineEdit*>(host->controlWidget(kLigandSpinEdit1));
    host->focus(kLigandSpinEdit1);
    edit->selectAll();
    QTest::keyClicks(edit, "0.7");
    EXPECT_TRUE(tones.empty());  // read when the field is left
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_FALSE(edit->hasFocus());
    ASSERT_FALSE(tones.empty());
    EXPECT_EQ(tones.back(), (std::pair{440, 20}));
    EXPECT_EQ(dialog.parameters().components[0].ligandSpin, 0.0f);
    EXPECT_EQ(edit->text(), "0.7");
}

TEST_F(QtBrannock, EveryEditShowsItsWholeTextWithTheCursorAtEitherEnd) {
    host->setText(kRelativeIntensityEdit1, "1.0000 ");
    for (const platform::ControlTemplate& layout : brannockResources().dialog.controls) {
        auto* edit = qobject_cast<QLineEdit*>(host->controlWidget(layout.id));
        if (edit == nullptr || edit->isHidden()) {
            continue;
        }
        // Scrolled to show the cursor, an edit too narrow for its text would change its picture.
        edit->setCursorPosition(0);
        const QImage fromStart = edit->grab().toImage();
        edit->setCursorPosition(static_cast<int>(edit->text().size()));
        EXPECT_EQ(edit->grab().toImage(), fromStart)
            << layout.id << " \"" << edit->text().toStdString() << "\"";
    }
}

TEST(BrannockPictures, ScreenshotShowsTheDialogOverTheComputedSpectrum) {
    namespace fs = std::filesystem;
    const epr::testing::ScratchFolder scratch;
    const fs::path png = scratch.path() / "shot.png";
    const std::string command = std::string(EPR_BIN_DIR) +
                                "/eprsim brannock c1.metalSpin=1.5 c1.metalAZ=180 c1.gZ=2.2 "
                                "c1.naturalAbundance=on thetaSteps=20 --screenshot " +
                                png.string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    QImage image(QString::fromStdString(png.string()));
    ASSERT_EQ(image.size(), QSize(1280, 1024));
    // Below the dialog: red trace pixels away from the zero line, where the spectrum has lines.
    int red = 0;
    for (int y = 300; y < 900; ++y) {
        for (int x = 0; x < image.width(); x += 2) {
            red += image.pixelColor(x, y) == QColor(255, 0, 0) ? 1 : 0;
        }
    }
    EXPECT_GT(red, 500);
}

TEST_F(QtBrannock, TheConvergedPowderEntryOfTheOptionsMenuSetsTheAverageAndComputesAgain) {
    QAction* entry = nullptr;
    for (QAction* action : host->mainWindow()->findChildren<QAction*>()) {
        if (action->text() == "&Converged powder average") {
            entry = action;
        }
    }
    ASSERT_NE(entry, nullptr);
    const auto* menu = qobject_cast<QMenu*>(entry->parent());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), "&Options");
    EXPECT_TRUE(entry->isCheckable());
    EXPECT_FALSE(entry->isChecked());

    // Chosen before anything is computed, it only sets the average.
    entry->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(entry->isChecked());
    EXPECT_TRUE(host->isMenuChecked(kConvergedPowderCommand));
    EXPECT_EQ(dialog.parameters().powderAverage, PowderAverage::converged);
    EXPECT_EQ(dialog.parameters().simulatedTrace.amplitude, 0.0f);

    host->setText(kThetaStepsEdit, "10");
    qobject_cast<QPushButton*>(host->controlWidget(kComputeCommand))->click();
    const std::vector<float> converged(dialog.parameters().simulatedTrace.values.begin(),
                                       dialog.parameters().simulatedTrace.values.end());
    // With a spectrum shown, choosing it computes the spectrum again on the grid.
    host->menuCommand(kConvergedPowderCommand);
    QCoreApplication::processEvents();
    EXPECT_FALSE(entry->isChecked());
    EXPECT_EQ(dialog.parameters().powderAverage, PowderAverage::original);
    EXPECT_NE(std::vector<float>(dialog.parameters().simulatedTrace.values.begin(),
                                 dialog.parameters().simulatedTrace.values.end()),
              converged);
}

}  // namespace
}  // namespace epr::hyperfine

int main(int argc, char** argv) {
    epr::platform::useOffscreenScreen({1280, 1024});
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
