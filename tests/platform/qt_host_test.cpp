#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <unistd.h>

#include "platform/qt_canvas.hpp"
#include "platform/qt_host.hpp"
#include "platform/qt_program.hpp"
#include "rhombic/pellion_dialog.hpp"
#include "rhombic/pellion_resources.hpp"
#include "shell/plot.hpp"
#include "shell/spectrum_file.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::platform {
namespace {

namespace fs = std::filesystem;
using rhombic::pellionResources;

const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);

void ignoreAbort() {}

struct Tone {
    int hz;
    int ms;
};

// Pellion in real (offscreen) windows with recorded tones.
class QtPellion : public ::testing::Test {
  protected:
    QtPellion() : dialog(ignoreAbort) {
        options.toneSink = [this](int hz, int ms) { tones.push_back({hz, ms}); };
        options.onEnd = [] {};  // the tests' event loops go on
        host = std::make_unique<QtHost>(pellionResources(), options);
        host->start(dialog);
        QCoreApplication::processEvents();
    }
    QLineEdit* edit(int id) { return qobject_cast<QLineEdit*>(host->controlWidget(id)); }
    QPushButton* button(int id) { return qobject_cast<QPushButton*>(host->controlWidget(id)); }
    int redPixelsInRow(const QImage& image, int y) {
        int count = 0;
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixelColor(x, y) == kRed ? 1 : 0;
        }
        return count;
    }

    QtHostOptions options;
    std::vector<Tone> tones;
    rhombic::PellionDialog dialog;
    std::unique_ptr<QtHost> host;
};

TEST_F(QtPellion, BuildsTheDialogFromItsTemplateInDialogUnits) {
    // The dialog font's stand-in: without it the base units, and every size below, differ.
    ASSERT_TRUE(QFontDatabase::hasFamily("DejaVu Sans Condensed"))
        << "the font DejaVu Sans Condensed is not installed: it is in the Debian package "
           "fonts-dejavu-extra, which scripts/setup.sh installs";
    const BaseUnits base = host->baseUnits();
    EXPECT_EQ(base.x, 6);
    EXPECT_EQ(base.y, 13);
    // The dialog stands on the menu bar, at the main window's left.
    const QWidget* menuBar = qobject_cast<QMainWindow*>(host->mainWindow())->menuBar();
    EXPECT_EQ(host->parameterDialog()->pos(),
              QPoint(0, menuBar->mapToGlobal(QPoint(0, menuBar->height())).y()));
    EXPECT_EQ(host->parameterDialog()->width(), dialogUnitsToPixelsX(848, base));
    for (const ControlTemplate& layout : pellionResources().dialog.controls) {
        if (layout.id == kStaticId) {
            continue;
        }
        QWidget* widget = host->controlWidget(layout.id);
        ASSERT_NE(widget, nullptr) << layout.id;
        EXPECT_EQ(widget->geometry(), QRect(dialogUnitsToPixelsX(layout.rect.x, base),
                                            dialogUnitsToPixelsY(layout.rect.y, base),
                                            dialogUnitsToPixelsX(layout.rect.width, base),
                                            dialogUnitsToPixelsY(layout.rect.height, base)))
            << layout.id;
    }
    EXPECT_EQ(edit(1000)->text(), "2400.00 ");
    EXPECT_EQ(edit(1010)->text(), "10 ");
    EXPECT_TRUE(button(1)->text().contains('\n'));  // multi-line caption
    EXPECT_TRUE(button(1)->isDefault());
    EXPECT_TRUE(button(rhombic::kAbort)->isHidden());
    EXPECT_EQ(dialog.plotFrame().screenWidth, 1280);
    EXPECT_EQ(dialog.plotFrame().dialogBottom, host->parameterDialog()->frameGeometry().height());
}

TEST_F(QtPellion, TypingAFieldAndClickingUpdateChangesThePaintedTrace) {
    const int zeroLine = dialog.plotFrame().zeroLine;
    const QImage before = host->plotImage();
    EXPECT_GT(redPixelsInRow(before, zeroLine), 1200);  // the flat red line

    edit(1009)->selectAll();
    QTest::keyClicks(edit(1009), "20");
    // Read by the press, before its command, not at each keystroke ("2" on the way to "20").
    EXPECT_EQ(dialog.parameters().thetaSteps, 40);
    QTest::mouseClick(button(1), Qt::LeftButton);
    EXPECT_EQ(dialog.parameters().thetaSteps, 20);
    EXPECT_GT(dialog.parameters().simulatedTrace.amplitude, 0.0f);

    const QImage after = host->plotImage();
    EXPECT_NE(after, before);
    // The largest value of the trace is drawn where the plot frame puts it, well above zero.
    const auto trace = dialog.parameters().simulatedTrace.first(1024);
    const int top =
        static_cast<int>(std::max_element(trace.begin(), trace.end()) - trace.begin()) + 1;
    const int yTop = traceY(dialog.plotFrame(), trace[static_cast<std::size_t>(top - 1)]);
    EXPECT_LT(yTop, zeroLine - 150);
    EXPECT_EQ(after.pixelColor(traceX(dialog.plotFrame(), top), yTop), kRed);
    // The red trace also passes through its second point.
    const int y2 = traceY(dialog.plotFrame(), dialog.parameters().simulatedTrace.point(2));
    EXPECT_EQ(after.pixelColor(traceX(dialog.plotFrame(), 2), y2), kRed);
    // The blue middle tick is there too.
    EXPECT_EQ(after.pixelColor(640, axisLine(dialog.plotFrame()) - 20), QColor(0, 0, 255));
}

TEST(QtCanvas, TracePixelsLandWhereThePlotFramePutsThem) {
    QImage image(1280, 1024, QImage::Format_RGB32);
    image.fill(Qt::white);
    const PlotFrame frame = makePlotFrame({1280, 1024}, 180);
    {
        QPainter painter(&image);
        PainterCanvas canvas(painter);
        const std::vector<float> high(1024, 0.5f);
        const std::vector<float> low(1024, -0.5f);
        drawTrace(canvas, frame, high, Colour{255, 0, 0});
        drawTrace(canvas, frame, low, Colour{0, 255, 0});
        canvas.invertRect(100, 100, 1, 50);
        canvas.invertRect(100, 100, 1, 50);  // twice restores the pixels
        canvas.invertRect(200, 100, 1, 50);
    }
    EXPECT_EQ(image.pixelColor(640, 339), kRed);
    EXPECT_EQ(image.pixelColor(640, 335), kWhite);
    EXPECT_EQ(image.pixelColor(640, 343), kWhite);
    EXPECT_EQ(image.pixelColor(640, 760), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(100, 120), kWhite);
    EXPECT_EQ(image.pixelColor(200, 120), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(201, 120), kWhite);
}

TEST(QtCanvas, ADashedTraceOfShortLinesIsDrawnDashed) {
    QImage image(400, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PainterCanvas canvas(painter);
        canvas.setPen({{255, 0, 0}, 2, PenStyle::dashed});
        canvas.moveTo(0, 10);
        for (int x = 1; x < 400; ++x) {
            canvas.lineTo(x, 10);  // one pixel at a time, as a trace is drawn
        }
    }
    int gaps = 0;
    for (int x = 1; x < 400; ++x) {
        gaps += image.pixelColor(x, 10) == kWhite && image.pixelColor(x - 1, 10) != kWhite;
    }
    EXPECT_GT(gaps, 20);  // a dash and a gap every 12 pixels
}

TEST_F(QtPellion, EnterComputesEscapeEndsTheProgram) {
    QTest::keyClick(edit(1003), Qt::Key_Return);
    EXPECT_GT(dialog.parameters().simulatedTrace.amplitude, 0.0f);
    EXPECT_FALSE(dialog.abortRequested());
    EXPECT_FALSE(host->finished());
    QTest::keyClick(host->parameterDialog(), Qt::Key_F1);
    EXPECT_FALSE(host->finished());
    QTest::keyClick(edit(1003), Qt::Key_Escape);
    EXPECT_TRUE(host->finished());
}

// Types the given names in turn into the file dialog shown, pressing Save or Open after each,
// and writes down the name it offered first and what it said; rejects a dialog still open after
// the names run out, so that a fault fails the test instead of hanging it.
class FileDialogDriver {
  public:
    explicit FileDialogDriver(std::vector<fs::path> names) : state_(std::make_shared<State>()) {
        state_->names.assign(names.begin(), names.end());
        QObject::connect(&timer_, &QTimer::timeout, [this, state = state_] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* name =
                chooser == nullptr ? nullptr : chooser->findChild<QLineEdit*>("fileNameEdit");
            const bool shown = name != nullptr && chooser->isVisible();
            if (shown) {
                if (auto* message = chooser->findChild<QLabel*>("existingFileMessage");
                    message != nullptr && message->isVisible() &&
                    (state->messages.empty() || state->messages.back() != message->text())) {
                    state->messages.push_back(message->text());
                }
                if (state->offered.isEmpty()) {
                    state->offered.push_back(name->text());
                }
                if (!state->names.empty()) {
                    name->setText(QString::fromStdString(state->names.front().string()));
                    state->names.pop_front();
                    QMetaObject::invokeMethod(chooser, "accept", Qt::QueuedConnection);
                    return;
                }
                chooser->reject();  // still open when the names have run out
            }
            if (++state->ticks > 250) {
                timer_.stop();
            }
        });
        timer_.start(20);
    }
    QStringList messages() const { return state_->messages; }
    QStringList offered() const { return state_->offered; }

  private:
    struct State {
        std::deque<fs::path> names;
        QStringList messages;
        QStringList offered;
        int ticks = 0;
    };
    std::shared_ptr<State> state_;
    QTimer timer_;  // stops with the driver
};

TEST_F(QtPellion, RealFileDialogsLoadAndNeverReplaceAFile) {
    const epr::testing::ScratchFolder scratch;
    const fs::path& directory = scratch.path();
    const fs::path spectrum = directory / "sample.txt";
    {
        std::ofstream out(spectrum);
        for (int i = 0; i < 100; ++i) {
            out << (i % 10) << "\n";
        }
    }
    {
        FileDialogDriver driver({spectrum});
        QTest::mouseClick(button(rhombic::kGetExpFile), Qt::LeftButton);
    }
    EXPECT_EQ(dialog.parameters().sweep.pointCount, 100);
    EXPECT_GT(dialog.parameters().experimentalTrace.amplitude, 0.0f);
    EXPECT_TRUE(tones.empty());

    // The save dialog does not offer the opened name; given it, it says the file exists and
    // stays open for another name.
    const auto before = readWholeFile(spectrum);
    FileDialogDriver driver({spectrum, directory / "new.txt"});
    QTest::mouseClick(button(rhombic::kStoreSimFile), Qt::LeftButton);
    ASSERT_EQ(driver.offered().size(), 1);
    EXPECT_FALSE(driver.offered()[0].contains("sample"));
    ASSERT_EQ(driver.messages().size(), 1);
    EXPECT_TRUE(driver.messages()[0].contains("\"sample.txt\" exists"));
    EXPECT_TRUE(tones.empty());
    EXPECT_EQ(readWholeFile(spectrum), before);
    EXPECT_TRUE(fs::exists(directory / "new.txt"));
}

TEST_F(QtPellion, TheExistsMessageIsNotCoveredByTheNamesCompletingTheTypedOne) {
    const fs::path directory =
        fs::temp_directory_path() / ("qt-pellion-completer-" + std::to_string(getpid()));
    fs::create_directories(directory);
    std::ofstream(directory / "sample.txt") << "1\n";
    bool popupWhileTyping = false;
    bool popupWithMessage = true;
    bool messageShown = false;
    QTimer timer;
    int step = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* name = chooser == nullptr ? nullptr : chooser->findChild<QLineEdit*>("fileNameEdit");
        if (name == nullptr || !chooser->isVisible()) {
            return;
        }
        QWidget* popup = name->completer() == nullptr ? nullptr : name->completer()->popup();
        if (step == 0) {
            chooser->setDirectory(QString::fromStdString(directory.string()));
            name->setFocus();
            QTest::keyClicks(name, "sample.txt");  // the completer offers sample.txt
        } else if (step == 1) {
            // The list of completions open, as it is while the name is typed (the folder is
            // read off the interface thread, so it opens by itself only once that is done).
            if (popup != nullptr) {
                name->completer()->complete();
                popup->show();
            }
            popupWhileTyping = popup != nullptr && popup->isVisible();
            QMetaObject::invokeMethod(chooser, "accept", Qt::QueuedConnection);
        } else {
            const auto* message = chooser->findChild<QLabel*>("existingFileMessage");
            messageShown = message != nullptr && message->isVisible();
            popupWithMessage = popup != nullptr && popup->isVisible();
            if (messageShown || step > 200) {
                chooser->reject();
            }
        }
        ++step;
    });
    timer.start(20);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [] {
        if (auto* open = QApplication::activeModalWidget()) {
            open->close();
        }
    });
    deadline.start(10000);
    host->pressKey("Ctrl+S");
    timer.stop();
    fs::remove_all(directory);
    ASSERT_TRUE(popupWhileTyping);  // else this test shows nothing
    ASSERT_TRUE(messageShown);
    EXPECT_FALSE(popupWithMessage);
}

TEST_F(QtPellion, AFileThatAppearsBetweenChoosingAndStoringGetsTheToneAndStays) {
    const epr::testing::ScratchFolder scratch;
    const fs::path file = scratch.path() / "late.txt";
    options.fileChooser = [&](FileDialogKind, FileDialogSettings&, QWidget*) {
        std::ofstream(file) << "late\n";  // another program was quicker
        return std::optional<std::string>(file.string());
    };
    host = std::make_unique<QtHost>(pellionResources(), options);
    host->start(dialog);
    QTest::mouseClick(button(rhombic::kStoreSimFile), Qt::LeftButton);
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_EQ(tones[0].hz, 40);
    EXPECT_EQ(readWholeFile(file), "late\n");
}

TEST_F(QtPellion, AboutBoxIsCentredOverTheMainWindowWithTheVersionTexts) {
    QRect shownAt;
    QStringList texts;
    std::vector<int> gaps;
    options.aboutRunner = [&](QWidget* box) {
        shownAt = box->frameGeometry();
        for (const int id : {1001, 1002, 1003}) {
            texts << box->findChild<QLabel*>(QString::number(id))->text();
        }
        // The sentences follow each other at one even, small distance.
        std::vector<QRect> sentences;
        for (const QLabel* label : box->findChildren<QLabel*>("sentence")) {
            sentences.push_back(label->geometry());
        }
        std::sort(sentences.begin(), sentences.end(),
                  [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
        for (std::size_t i = 1; i < sentences.size(); ++i) {
            gaps.push_back(sentences[i].top() - sentences[i - 1].bottom());
        }
    };
    host = std::make_unique<QtHost>(pellionResources(), options);
    host->start(dialog);
    QTest::mouseClick(qobject_cast<QPushButton*>(host->controlWidget(3)), Qt::LeftButton);
    EXPECT_EQ(texts, (QStringList{"Bio-EPR Suite", "Pellion", "V 1.0 (2009)"}));
    ASSERT_FALSE(gaps.empty());
    EXPECT_EQ(*std::min_element(gaps.begin(), gaps.end()),
              *std::max_element(gaps.begin(), gaps.end()));
    EXPECT_LE(gaps.front(), 8);
    const QRect owner = host->mainWindow()->frameGeometry();
    EXPECT_NEAR(shownAt.center().x(), owner.center().x(), 1);
    EXPECT_NEAR(shownAt.center().y(), owner.center().y(), 1);
}

TEST(EprsimPictures, PlotPngHoldsTheTicksAndTheTraceWhereThePlotFramePutsThem) {
    const epr::testing::ScratchFolder scratch;
    const fs::path png = scratch.path() / "plot.png";
    // A sweep without resonances leaves the simulated trace flat along the zero line.
    const std::string command = std::string(EPR_BIN_DIR) +
                                "/eprsim pellion fieldMin=100 fieldMax=200 --screen 1024x768 "
                                "--plot " +
                                png.string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    QImage image(QString::fromStdString(png.string()));
    ASSERT_EQ(image.size(), QSize(1024, 768));
    // The dialog's height on this screen is that of the template in the font's base units.
    const int dialogHeight = dialogUnitsToPixelsY(104, BaseUnits{6, 13});
    const PlotFrame frame = makePlotFrame({1024, 768}, dialogHeight);
    EXPECT_EQ(image.pixelColor(300, frame.zeroLine), kRed);
    EXPECT_EQ(image.pixelColor(300, frame.zeroLine - 4), kWhite);
    EXPECT_EQ(image.pixelColor(300, frame.zeroLine + 4), kWhite);
    const int axis = axisLine(frame);
    EXPECT_EQ(image.pixelColor(512, axis - 20), QColor(0, 0, 255));  // long middle tick
    EXPECT_EQ(image.pixelColor(307, axis - 10), QColor(0, 0, 255));  // short tick at 3/10
    EXPECT_EQ(image.pixelColor(307, axis - 20), kWhite);
}

}  // namespace
}  // namespace epr::platform

int main(int argc, char** argv) {
    epr::platform::useOffscreenScreen({1280, 1024});
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
