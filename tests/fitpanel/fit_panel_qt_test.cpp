#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/qt_host.hpp"
#include "platform/qt_program.hpp"
#include "tests/fitpanel/fit_cases.hpp"

namespace epr::fitpanel {
namespace {

using rhombic::PowderParameters;

platform::QtHostOptions quietOptions() {
    platform::QtHostOptions options;
    options.toneSink = [](int, int) {};
    options.onEnd = [] {};
    return options;
}

// Waits at most four minutes: a sanitizer build on a busy machine runs the fit many times slower.
constexpr qint64 kLongestFit = 240000;

template <class Window>
void waitForTheFit(const Window& window) {
    QElapsedTimer clock;
    clock.start();
    while (window.fitRunning() && clock.elapsed() < kLongestFit) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// Pellion in real (offscreen) windows, fitting a spectrum it made with gZ at 2.08 from the
// field's 2.05 on a fine powder grid, so that the fit lasts a while.
TEST(QtFitPanel, OpensFromTheMenuFitsOffTheInterfaceThreadAndRepaintsThePlot) {
    rhombic::PellionDialog dialog;
    FitWindow<PowderParameters> window{
        fitWindowProgram(rhombic::pellionResources(), dialog, rhombic::pellionFitTarget())};
    platform::QtHost host(window.resources(), quietOptions());
    host.start(window);
    QCoreApplication::processEvents();

    host.enter(rhombic::kThetaStepsEdit, "400");
    host.enter(rhombic::kPhiStepsEdit, "100");
    PowderParameters& record = dialog.parameters();
    auto truth = std::make_unique<PowderParameters>(record);
    truth->gZ = 2.08f;
    // Measured where its physics lies: at the fields of the sweep.
    fitting::computeAtSweepFields(rhombic::pellionFitTarget().target, *truth, Progress{});
    record.experimentalTrace = truth->simulatedTrace;
    record.experimentalTrace.amplitude = 1.0f;
    host.requestRepaint();
    const QImage before = host.plotImage();

    host.menuCommand(kFitMenuCommand);
    platform::PanelHost* panel = window.panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(host.panelWindow(*panel), nullptr);
    EXPECT_TRUE(host.panelWindow(*panel)->isVisible());
    platform::UserInput& input = host.panelInput(*panel);
    input.click(rowControl(0, kVaryBox));  // gZ
    ASSERT_EQ(window.rows()[0]->name, "gZ");
    input.click(kStartButton);
    EXPECT_TRUE(window.fitRunning());

    // The dialog answers while the fit runs.
    host.enter(rhombic::kGXEdit, "1.9100");
    EXPECT_FLOAT_EQ(record.gX, 1.91f);
    EXPECT_TRUE(window.fitRunning());

    QElapsedTimer clock;
    clock.start();
    bool shownWhileRunning = false;
    while (window.fitRunning() && clock.elapsed() < kLongestFit) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!shownWhileRunning && window.fitRunning() &&
            panel->text(kStatusLabel).find(" simulations") != std::string::npos) {
            shownWhileRunning = host.plotImage() != before;
        }
    }
    ASSERT_FALSE(window.fitRunning());
    EXPECT_TRUE(shownWhileRunning);
    ASSERT_TRUE(window.result().has_value());
    EXPECT_NEAR(window.result()->values[0], 2.08, 1e-3);
    EXPECT_NE(host.plotImage(), before);
    EXPECT_EQ(panel->text(kStatusLabel).rfind("Done: rms ", 0), 0u);
}

// Every caption of every simulator's panel, folded and unfolded, has the room its text needs.
template <class Case>
void expectNoCaptionCut() {
    SCOPED_TRACE(Case::resources().name);
    typename Case::Dialog dialog;
    FitWindow<typename Case::Record> window{
        fitWindowProgram(Case::resources(), dialog, Case::fit())};
    platform::QtHost host(window.resources(), quietOptions());
    host.start(window);
    (dialog.parameters().*Case::fit().measured).amplitude = 1.0f;
    host.menuCommand(kFitMenuCommand);
    for (int unfolded = 0; unfolded < 2; ++unfolded) {
        platform::PanelHost* panel = window.panel();
        ASSERT_NE(panel, nullptr);
        QCoreApplication::processEvents();
        int captions = 0;
        for (const QWidget* widget : host.panelWindow(*panel)->findChildren<QWidget*>()) {
            // Tick boxes, radio buttons and labels (a push button's hint has a least width of
            // the style's, whatever its text).
            const auto* button = qobject_cast<const QPushButton*>(widget) != nullptr ||
                                         qobject_cast<const QToolButton*>(widget) != nullptr
                                     ? nullptr
                                     : qobject_cast<const QAbstractButton*>(widget);
            const auto* label = qobject_cast<const QLabel*>(widget);
            const QString text = button != nullptr  ? button->text()
                                 : label != nullptr ? label->text()
                                                    : QString();
            if (!text.isEmpty() && widget->isVisible()) {
                EXPECT_LE(widget->sizeHint().width(), widget->width()) << text.toStdString();
                ++captions;
            }
        }
        EXPECT_GT(captions, 20);
        host.panelInput(*panel).click(kExperimentalBox);
    }
}

TEST(QtFitPanel, NoCaptionIsCut) {
    expectNoCaptionCut<testing::PellionCase>();
    expectNoCaptionCut<testing::BrannockCase>();
    expectNoCaptionCut<testing::QuellaryCase>();
    expectNoCaptionCut<testing::MarlinthCase>();
    expectNoCaptionCut<testing::CorvanelCase>();
    expectNoCaptionCut<testing::DunmerrowCase>();
}

// Pellion's rhombic powder pattern fitted to a measured spectrum (20 K, X-band) with a linear
// baseline and accepted: the README's picture of the panel, when asked for.
TEST(QtFitPanel, FitsAndAcceptsAMeasuredSpectrum) {
    rhombic::PellionDialog dialog;
    FitWindow<PowderParameters> window{
        fitWindowProgram(rhombic::pellionResources(), dialog, rhombic::pellionFitTarget())};
    platform::QtHost host(window.resources(), quietOptions());
    host.start(window);
    host.queueFileAnswer(std::string(EPR_MEASURED_DATA_DIR) + "/100416_wt60min.par");
    host.click(rhombic::kGetExpFile);
    ASSERT_GT(dialog.parameters().experimentalTrace.amplitude, 0.0f);
    host.click(rhombic::pellionFitTarget().computeCommand);

    host.menuCommand(kFitMenuCommand);
    platform::PanelHost* panel = window.panel();
    ASSERT_NE(panel, nullptr);
    platform::UserInput& input = host.panelInput(*panel);
    for (std::size_t r = 0; r < window.rows().size(); ++r) {
        input.click(rowControl(r, kVaryBox));  // the three g-values and the three widths
    }
    input.click(kLastBaseline);
    input.click(kStartButton);
    waitForTheFit(window);
    ASSERT_TRUE(window.result().has_value());
    EXPECT_LT(window.result()->rms, 0.02);
    input.click(kAcceptButton);
    QCoreApplication::processEvents();
    EXPECT_NE(panel->text(rowControl(0, kResultLabel)).find("\xC2\xB1"), std::string::npos);
    EXPECT_EQ(panel->text(kRoundedLabel).rfind("Accepted: ", 0), 0u);
    if (const char* folder = std::getenv("EPR_FIT_PANEL_PICTURES")) {
        // At the bottom of the screen, below the lines.
        QWidget* shown = host.panelWindow(*panel);
        shown->move(8, host.screenImage().height() - shown->frameGeometry().height());
        QCoreApplication::processEvents();
        host.screenImage().save(QString(folder) + "/fit_screen.png");
        host.panelWindow(*panel)->grab().save(QString(folder) + "/fit_panel.png");
    }
}

}  // namespace
}  // namespace epr::fitpanel

int main(int argc, char** argv) {
    epr::platform::useOffscreenScreen({1280, 1024});
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
