#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/hobbelin_dialog.hpp"
#include "editor/hobbelin_resources.hpp"
#include "platform/headless_host.hpp"
#include "platform/qt_canvas.hpp"
#include "platform/qt_host.hpp"
#include "platform/qt_program.hpp"
#include "tests/editor/spectrum_files.hpp"

namespace epr::editor {
namespace {

// Hobbelin in real (offscreen) windows.
class QtHobbelin : public SpectrumFiles {
  protected:
    QtHobbelin() {
        options.toneSink = [this](int hz, int ms) { tones.push_back({hz, ms}); };
        options.fileChooser = [this](platform::FileDialogKind kind,
                                     platform::FileDialogSettings& settings, QWidget*) {
            shownChoosers.push_back({kind, settings});
            return std::optional<std::string>();
        };
        options.onEnd = [] {};
        host = std::make_unique<platform::QtHost>(hobbelinResources(), options);
        host->start(dialog);
        QCoreApplication::processEvents();
    }
    QLineEdit* edit(int id) { return qobject_cast<QLineEdit*>(host->controlWidget(id)); }

    // The same person's actions on any host: both spectra read, subtracted, the limits moved,
    // integrated (a repaint now pending), then the left limit and the cursor moved again.
    void drive(platform::UserInput& input) {
        input.queueFileAnswer(write("a.txt", lineOfRange(2.0f)));
        input.click(kGetMasterButton);
        input.queueFileAnswer(write("b.txt", lineOfRange(1.0f, 600)));
        input.click(kGetSlaveButton);
        input.click(kSubtractButton);
        input.stepUpDown(kLeftUpDown, 200);
        input.stepUpDown(kRightUpDown, -200);
        input.click(kIntegrateButton);
        input.stepUpDown(kLeftUpDown, 1);
        input.stepUpDown(kCursorUpDown, 3);
    }

    platform::QtHostOptions options;
    std::vector<std::pair<int, int>> tones;
    std::vector<std::pair<platform::FileDialogKind, platform::FileDialogSettings>> shownChoosers;
    HobbelinDialog dialog;
    std::unique_ptr<platform::QtHost> host;
};

TEST_F(QtHobbelin, ShowsTheStartTextsAndEnterOpensTheGetAChooser) {
    const std::pair<int, const char*> expected[] = {
        {kMasterFrequencyBox, "0.00"},
        {kSlaveFieldMaxBox, "0.00"},
        {kBAmplitudeBox, "-1.000"},
        {kDoubleIntegralBox, "0.00E+00"},
        {kCursorBox, "0"},
        {kLeftBox, "-511"},
        {kRightBox, "512"},
        {kGValueBox, ""},
    };
    for (const auto& [id, text] : expected) {
        ASSERT_NE(edit(id), nullptr) << id;
        EXPECT_EQ(edit(id)->text().toStdString(), text) << id;
    }
    for (const int id : {kCursorBox, kLeftBox, kRightBox, kDoubleIntegralBox, kGValueBox}) {
        EXPECT_TRUE(edit(id)->isReadOnly()) << id;
    }
    EXPECT_TRUE(qobject_cast<QPushButton*>(host->controlWidget(kGetMasterButton))->isDefault());
    EXPECT_FALSE(qobject_cast<QPushButton*>(host->controlWidget(kExchangeButton))->isDefault());

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(host->parameterDialog(), &enter);
    ASSERT_EQ(shownChoosers.size(), 1u);
    EXPECT_EQ(shownChoosers[0].first, platform::FileDialogKind::open);
    EXPECT_EQ(shownChoosers[0].second.filterDescription, "bio EPR data files(*.*)");
    EXPECT_EQ(tones, (std::vector<std::pair<int, int>>{{40, 20}}));
    EXPECT_TRUE(dialog.parameters().masterRequested);
}

TEST_F(QtHobbelin, TheSameClicksDrawTheSameMarkerLinesOnBothHosts) {
    drive(*host);
    const QImage screen = host->plotImage();

    platform::HeadlessOptions same;
    same.screen = host->screenSize();
    same.dialogHeight = host->dialogHeight();
    same.mainClientHeight = host->mainClientHeight();
    platform::HeadlessHost headless(hobbelinResources(), same);
    HobbelinDialog other;
    headless.start(other);
    drive(headless);
    QImage reference(screen.size(), QImage::Format_RGB32);
    reference.fill(Qt::white);
    {
        QPainter painter(&reference);
        platform::PainterCanvas canvas(painter);
        platform::replay(headless.mainWindowPicture(), canvas);
    }
    EXPECT_EQ(screen.convertToFormat(QImage::Format_RGB32), reference);

    // After the integral's repaint column 0 was inverted three times, then once by each move;
    // the left marker stands at point 202, the cursor at 515.
    const int row = host->dialogBottom() + 20;
    const int width = host->screenSize().width;
    EXPECT_EQ(screen.pixelColor(0, row), QColor(0, 0, 0));
    EXPECT_EQ(screen.pixelColor(202 * width / 1024, row), QColor(0, 0, 0));
    EXPECT_EQ(screen.pixelColor(515 * width / 1024, row), QColor(0, 0, 0));
    EXPECT_EQ(screen.pixelColor(201 * width / 1024 - 1, row), QColor(255, 255, 255));
    EXPECT_EQ(dialog.markerColumn(Marker::right), 0) << "not moved since the repaint";
}

TEST(HobbelinPictures, ScreenshotShowsBothSpectraTheDifferenceAndTheIntegral) {
    namespace fs = std::filesystem;
    const epr::testing::ScratchFolder scratch;
    const fs::path& folder = scratch.path();
    const auto write = [&](const std::string& name, const std::vector<float>& values) {
        std::string text;
        for (const float v : values) {
            text += std::to_string(v) + "\n";
        }
        std::ofstream(folder / name) << text;
        return (folder / name).string();
    };
    const std::string command =
        std::string(EPR_BIN_DIR) +
        "/eprsim hobbelin masterFrequency=9500 masterFieldMax=4000 --master " +
        write("a.txt", lineOfRange(2.0f)) + " --slave " + write("b.txt", lineOfRange(1.0f, 600)) +
        " --subtract leftLimit=300 rightLimit=700 --integrate leftLimit=300 --g-at 400"
        " --screenshot " +
        (folder / "shot.png").string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const QImage image(QString::fromStdString((folder / "shot.png").string()));
    ASSERT_EQ(image.size(), QSize(1280, 1024));
    std::map<QRgb, int> seen;
    for (int y = 250; y < 1000; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ++seen[image.pixel(x, y)];
        }
    }
    for (const auto& pen : {kSlavePen, kMasterPen, kDifferencePen, kIntegralPen}) {
        const auto& c = pen.colour;
        EXPECT_GT(seen[qRgb(c.r, c.g, c.b)], 200) << c.r << "," << c.g << "," << c.b;
    }
    // The marker lines run from under the dialog to the bottom: the cursor's, and the left
    // limit's, given again after the integral's repaint; the right one went with the repaint.
    EXPECT_EQ(image.pixel(400 * 1280 / 1024, 990), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(300 * 1280 / 1024, 990), qRgb(0, 0, 0));
    EXPECT_NE(image.pixel(700 * 1280 / 1024, 990), qRgb(0, 0, 0));
}

}  // namespace
}  // namespace epr::editor

int main(int argc, char** argv) {
    epr::platform::useOffscreenScreen({1280, 1024});
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
