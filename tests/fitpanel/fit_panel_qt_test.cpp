#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <memory>

#include "fitpanel/fit_window.hpp"
#include "platform/qt_host.hpp"
#include "platform/qt_program.hpp"
#include "rhombic/pellion_dialog.hpp"
#include "rhombic/pellion_fit_target.hpp"
#include "rhombic/pellion_parameters.hpp"
#include "rhombic/pellion_resources.hpp"

namespace epr::fitpanel {
namespace {

using rhombic::PowderParameters;

// Pellion in real (offscreen) windows, fitting a spectrum it made with gZ at 2.08 from the
// field's 2.05 on a fine powder grid, so that the fit lasts a while.
TEST(QtFitPanel, OpensFromTheMenuFitsOffTheInterfaceThreadAndRepaintsThePlot) {
    rhombic::PellionDialog dialog;
    FitWindow<PowderParameters> window{
        {rhombic::pellionResources(), dialog, dialog.parameters(), rhombic::pellionFitTarget()}};
    platform::QtHostOptions options;
    options.toneSink = [](int, int) {};
    options.onEnd = [] {};
    platform::QtHost host(window.resources(), options);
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
    input.click(rowControl(3, kVaryBox));  // gZ
    input.click(kStartButton);
    EXPECT_TRUE(window.fitRunning());

    // The dialog answers while the fit runs.
    host.enter(rhombic::kGXEdit, "1.9100");
    EXPECT_FLOAT_EQ(record.gX, 1.91f);
    EXPECT_TRUE(window.fitRunning());

    QElapsedTimer clock;
    clock.start();
    bool shownWhileRunning = false;
    while (window.fitRunning() && clock.elapsed() < 60000) {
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
    // The README's picture of the panel over the fitted spectrum, when asked for.
    if (const char* folder = std::getenv("EPR_FIT_PANEL_PICTURES")) {
        host.panelWindow(*panel)->move(8, 560);  // clear of the lines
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
