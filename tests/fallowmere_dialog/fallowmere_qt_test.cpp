#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "converter/fallowmere_dialog.hpp"
#include "converter/fallowmere_resources.hpp"
#include "platform/headless_host.hpp"
#include "platform/qt_canvas.hpp"
#include "platform/qt_host.hpp"
#include "platform/qt_program.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::converter {
namespace {

// Fallowmere in real (offscreen) windows, beside the same program on the headless host of the
// same geometry.
class QtFallowmere : public ::testing::Test {
  protected:
    QtFallowmere() {
        options.toneSink = [this](int hz, int ms) { tones.emplace_back(hz, ms); };
        options.onEnd = [] {};
        qt = std::make_unique<platform::QtHost>(fallowmereResources(), options);
        qt->start(qtDialog);
        QCoreApplication::processEvents();
        platform::HeadlessOptions same;
        same.screen = qt->screenSize();
        same.dialogHeight = qt->dialogHeight();
        same.mainClientHeight = qt->mainClientHeight();
        headless = std::make_unique<platform::HeadlessHost>(fallowmereResources(), same);
        headless->start(headlessDialog);

        master = (scratch.path() / "master.txt").string();
        std::ofstream out(master);
        out << "field amplitude\n";
        for (int i = 0; i < 2048; ++i) {
            out << 3000 + i << " " << std::sin(0.01 * i) * std::exp(-0.001 * i) << "\n";
        }
    }
    std::string text(int id) const {
        return qobject_cast<QLineEdit*>(qt->controlWidget(id))->text().toStdString();
    }
    // The same clicks on both hosts.
    template <class Action>
    void onBoth(Action action) {
        action(static_cast<platform::UserInput&>(*qt));
        action(static_cast<platform::UserInput&>(*headless));
    }
    QImage headlessPicture() {
        const QImage& shown = qt->plotImage();
        QImage image(shown.size(), shown.format());
        image.fill(Qt::white);
        QPainter painter(&image);
        platform::PainterCanvas canvas(painter);
        replay(headless->mainWindowPicture(), canvas);
        return image;
    }

    epr::testing::ScratchFolder scratch;
    std::string master;
    platform::QtHostOptions options;
    std::vector<std::pair<int, int>> tones;
    FallowmereDialog qtDialog;
    FallowmereDialog headlessDialog;
    std::unique_ptr<platform::QtHost> qt;
    std::unique_ptr<platform::HeadlessHost> headless;
};

TEST_F(QtFallowmere, StartsWithTheUpDownTextsAndEnterOpensAMasterFile) {
    EXPECT_EQ(text(kSkipLinesEdit), "0");
    EXPECT_EQ(text(kFilterWidthEdit), "1");
    EXPECT_EQ(text(kLeftLimitEdit), "-511");
    EXPECT_EQ(text(kRightLimitEdit), "512");
    // The skip up-down steps from what was typed into its box.
    qt->type(kSkipLinesEdit, "3");
    qt->stepUpDown(kSkipLinesUpDown, 1);
    EXPECT_EQ(text(kSkipLinesEdit), "4");
    qt->enter(kSkipLinesEdit, "1");
    EXPECT_EQ(qtDialog.parameters().skipLines, 1);

    qt->queueFileAnswer(master);
    qt->pressKey("Enter");
    EXPECT_EQ(text(1005), "field amplitude ");
    EXPECT_TRUE(qtDialog.parameters().masterOpen);
    EXPECT_TRUE(tones.empty());
}

TEST_F(QtFallowmere, TheSameClicksDrawTheSameMarkerLinesOnBothHosts) {
    onBoth([this](platform::UserInput& input) {
        input.queueFileAnswer(master);
        input.click(kOpenMasterCommand);
        input.click(kTwoColumnBox);
        input.stepUpDown(kSkipLinesUpDown, 1);
        input.click(kConvertCommand);
        input.stepUpDown(kLeftLimitUpDown, 100);  // point 101
        input.type(kRightLimitEdit, "-100");      // point 412
        input.click(kSecondDerivativeCommand);    // a repaint is pending: both markers go
        input.stepUpDown(kLeftLimitUpDown, 50);   // the repaint first, then point 151
    });
    EXPECT_EQ(qtDialog.parameters().leftLimit, 151);
    EXPECT_EQ(qtDialog.parameters().rightLimit, 412);
    EXPECT_GT(qtDialog.parameters().secondDerivativeRange, 0.0f);

    const QImage shown = qt->plotImage();
    const int width = qt->screenSize().width;
    const int row = qt->dialogBottom() + 4;
    EXPECT_EQ(shown.pixelColor(151 * width / 1024, row), QColor(0, 0, 0));
    EXPECT_EQ(shown.pixelColor(0, row), QColor(0, 0, 0)) << "column 0 inverted once";
    EXPECT_EQ(shown.pixelColor(101 * width / 1024, row), QColor(255, 255, 255));
    EXPECT_EQ(shown.pixelColor(412 * width / 1024, row), QColor(255, 255, 255));
    EXPECT_EQ(shown, headlessPicture());
}

}  // namespace
}  // namespace epr::converter

int main(int argc, char** argv) {
    epr::platform::useOffscreenScreen({1280, 1024});
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
