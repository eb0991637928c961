#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "integerspin/dunmerrow_dialog.hpp"
#include "integerspin/dunmerrow_resources.hpp"
#include "platform/qt_host.hpp"
#include "platform/qt_program.hpp"
#include "shell/frame.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::integerspin {
namespace {

// Dunmerrow in real (offscreen) windows.
class QtDunmerrow : public ::testing::Test {
  protected:
    QtDunmerrow() {
        options.toneSink = [this](int hz, int ms) { tones.push_back({hz, ms}); };
        options.onEnd = [] {};
        host = std::make_unique<platform::QtHost>(dunmerrowResources(), options);
        host->start(dialog);
        QCoreApplication::processEvents();
    }
    QLineEdit* edit(int id) { return qobject_cast<QLineEdit*>(host->controlWidget(id)); }

    platform::QtHostOptions options;
    std::vector<std::pair<int, int>> tones;
    DunmerrowDialog dialog;
    std::unique_ptr<platform::QtHost> host;
};

TEST_F(QtDunmerrow, ShowsTheStartTextsAndComputesBothModesOnUpdateSimulation) {
    const std::pair<int, const char*> expected[] = {
        {kFieldMinEdit, "0.00 "},         {kFieldMaxEdit, "4000.00 "},
        {kFrequencyEdit, "9500.00 "},     {kGParallelEdit, "8.3000 "},
        {kSplittingWidthEdit, "400.00 "}, {kSplittingCentreEdit, "450.00 "},
        {kCosThetaStepsEdit, "1000 "},
    };
    for (const auto& [id, text] : expected) {
        ASSERT_NE(edit(id), nullptr) << id;
        EXPECT_EQ(edit(id)->text().toStdString(), text) << id;
    }

    // Before the first computation the two flat lines lie on the raised zero line, dark red on
    // top; the ticks stand on the row where every program has its axis.
    const QImage plot = host->plotImage();
    const int zeroLine = dialog.plotFrame().zeroLine;
    EXPECT_EQ(zeroLine, (static_cast<int>(0.8f * 1024.0f) + host->dialogBottom()) / 2);
    EXPECT_EQ(plot.pixel(640, zeroLine), qRgb(185, 0, 0));
    EXPECT_EQ(plot.pixel(640, zeroLine - 10), plot.pixel(700, 100));  // background
    EXPECT_EQ(plot.pixel(640, 921 - 20), qRgb(0, 0, 255));

    // A step count beyond the grid's reach, typed key by key: nothing is read while typing
    // (20000 on the way is never used); the press refuses it with the tone before computing.
    QLineEdit* steps = edit(kCosThetaStepsEdit);
    steps->selectAll();
    QTest::keyClicks(steps, "200000");
    EXPECT_EQ(dialog.parameters().cosThetaSteps, 1000);
    EXPECT_TRUE(tones.empty());

    auto* update = qobject_cast<QPushButton*>(host->controlWidget(kComputeCommand));
    ASSERT_NE(update, nullptr);
    EXPECT_TRUE(update->isDefault());
    update->click();
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_EQ(tones.back(), (std::pair{40, 20}));
    EXPECT_EQ(dialog.parameters().cosThetaSteps, 1000);
    EXPECT_EQ(steps->toolTip().toStdString(),
              "refused, keeps 1000: the field takes a whole number of no more than 100000 steps");
    EXPECT_GT(dialog.parameters().parallelTrace.amplitude, 0.0f);
    EXPECT_GT(dialog.parameters().normalTrace.amplitude, 0.0f);
}

// The Options menu of the window holds the powder entry and, below it, the law's; triggered in
// the window, the law's entry sets the record's law.
TEST_F(QtDunmerrow, TheOptionsMenuHoldsTheTextbookLawEntryBelowThePowderEntry) {
    QMenu* optionsMenu = nullptr;
    for (QMenu* menu : host->mainWindow()->findChildren<QMenu*>()) {
        if (menu->title() == "&Options") {
            optionsMenu = menu;
        }
    }
    ASSERT_NE(optionsMenu, nullptr);
    std::vector<std::string> texts;
    QAction* textbook = nullptr;
    for (QAction* action : optionsMenu->actions()) {
        texts.push_back(action->text().toStdString());
        if (action->text() == "&Textbook intensity law") {
            textbook = action;
        }
    }
    EXPECT_EQ(texts,
              (std::vector<std::string>{"&Converged powder average", "&Textbook intensity law"}));
    ASSERT_NE(textbook, nullptr);
    EXPECT_TRUE(textbook->isCheckable());
    EXPECT_FALSE(textbook->isChecked());
    textbook->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(host->isMenuChecked(kTextbookLawCommand));
    EXPECT_EQ(dialog.parameters().intensityLaw, IntensityLaw::textbook);
}

TEST(DunmerrowPictures, ScreenshotShowsBothModesAndTheMeasuredTrace) {
    namespace fs = std::filesystem;
    const epr::testing::ScratchFolder scratch;
    const fs::path png = scratch.path() / "shot.png";
    const fs::path measured = scratch.path() / "measured.txt";
    {
        std::ofstream out(measured);
        for (int i = 0; i < 1024; ++i) {
            out << std::sin(static_cast<double>(i) * 0.02) << "\n";
        }
    }
    const std::string command = std::string(EPR_BIN_DIR) + "/eprsim dunmerrow --exp " +
                                measured.string() + " --screenshot " + png.string() +
                                " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    QImage image(QString::fromStdString(png.string()));
    ASSERT_EQ(image.size(), QSize(1280, 1024));
    std::map<QRgb, int> seen;
    for (int y = 200; y < 1000; ++y) {
        for (int x = 0; x < image.width(); x += 2) {
            ++seen[image.pixel(x, y)];
        }
    }
    for (const auto colour : {kParallelColour, kNormalColour, kParallelMeasuredColour}) {
        EXPECT_GT(seen[qRgb(colour.r, colour.g, colour.b)], 200)
            << colour.r << "," << colour.g << "," << colour.b;
    }
    EXPECT_EQ(seen[qRgb(kNormalMeasuredColour.r, kNormalMeasuredColour.g, kNormalMeasuredColour.b)],
              0);
}

}  // namespace
}  // namespace epr::integerspin

int main(int argc, char** argv) {
    epr::platform::useOffscreenScreen({1280, 1024});
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
