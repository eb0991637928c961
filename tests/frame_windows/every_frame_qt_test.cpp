// Every program window in real (offscreen) Qt windows: the menu bar in sight above the dialog
// and the further windows, the shortcuts reaching their commands from a focused field, the menu
// texts showing them, and the Help window.

#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTextBrowser>
#include <memory>
#include <vector>

#include "platform/frame_rules.hpp"
#include "platform/qt_host.hpp"
#include "platform/qt_program.hpp"
#include "shell/plot.hpp"
#include "tests/plot_axis/window_programs.hpp"

namespace epr::platform {
namespace {

struct QtWindow {
    explicit QtWindow(const WindowProgram& program, QtHostOptions options = {})
        : dialog(program.makeDialog()) {
        options.toneSink = [](int, int) {};
        options.aboutRunner = [this](QWidget*) { ++aboutBoxes; };
        options.onEnd = [] {};
        if (!options.fileChooser) {
            options.fileChooser = [this](FileDialogKind kind, FileDialogSettings&, QWidget*) {
                choosers.push_back(kind);
                return std::optional<std::string>();
            };
        }
        host = std::make_unique<QtHost>(program.resources(), options);
        host->start(*dialog);
        QCoreApplication::processEvents();
    }
    QMenuBar* menuBar() const { return qobject_cast<QMainWindow*>(host->mainWindow())->menuBar(); }
    QRect menuBarRect() const { return {menuBar()->mapToGlobal(QPoint(0, 0)), menuBar()->size()}; }
    // The first edit of the dialog that takes typing, focused as a click into it would.
    QWidget* focusedEdit() const {
        for (const auto& control : host->parameterDialog()->findChildren<QLineEdit*>()) {
            if (control->isVisible() && !control->isReadOnly() && control->isEnabled()) {
                control->setFocus();
                return control;
            }
        }
        return host->parameterDialog();
    }

    std::unique_ptr<DialogProcedure> dialog;
    std::unique_ptr<QtHost> host;
    std::vector<FileDialogKind> choosers;
    int aboutBoxes = 0;
};

TEST(EveryQtFrame, NoWindowCoversTheMenuBar) {
    for (const WindowProgram& program : windowPrograms()) {
        SCOPED_TRACE(program.name());
        QtWindow window(program);
        QtHost& host = *window.host;
        const QRect menuBar = window.menuBarRect();
        EXPECT_GT(menuBar.height(), 0);
        EXPECT_LE(menuBar.height(), kMenuBarMaxHeight);
        EXPECT_EQ(menuBar.top(), host.mainWindow()->geometry().top());
        const QRect dialog = host.parameterDialog()->frameGeometry();
        EXPECT_EQ(dialog.top(), menuBar.bottom() + 1);
        EXPECT_FALSE(dialog.intersects(menuBar));
        // The plot frame takes the dialog's lower edge in the plot's rows.
        EXPECT_EQ(plotFrameFor(host).dialogBottom,
                  host.mainWindow()
                      ->findChild<QWidget*>("plot")
                      ->mapFromGlobal(QPoint(0, dialog.bottom() + 1))
                      .y());
        host.menuCommand(kExportFigureCommand);
        host.menuCommand(kHelpContentsCommand);
        QCoreApplication::processEvents();
        ASSERT_NE(host.helpWindow(), nullptr);
        EXPECT_TRUE(host.helpWindow()->isVisible());
        EXPECT_FALSE(host.helpWindow()->frameGeometry().intersects(menuBar));
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top != host.mainWindow()) {
                EXPECT_FALSE(top->frameGeometry().intersects(menuBar))
                    << top->windowTitle().toStdString();
            }
        }
        // The picture of the whole screen has the menu bar in its top rows.
        const QImage screen = host.screenImage();
        const QImage bar = window.menuBar()->grab().toImage().convertToFormat(screen.format());
        EXPECT_EQ(screen.copy(menuBar), bar);
    }
}

TEST(EveryQtFrame, ShortcutsReachTheirCommandsFromAFocusedFieldAndShowInTheMenus) {
    for (const WindowProgram& program : windowPrograms()) {
        SCOPED_TRACE(program.name());
        QtWindow window(program);
        QtHost& host = *window.host;
        // Alt and a menu's letter opens that menu from the dialog's own window too.
        QApplication::setActiveWindow(host.parameterDialog());
        QTest::keyClick(window.focusedEdit(), Qt::Key_F, Qt::AltModifier);
        ASSERT_NE(window.menuBar()->activeAction(), nullptr);
        EXPECT_EQ(window.menuBar()->activeAction()->text(), "&File");
        window.menuBar()->activeAction()->menu()->close();
        QTest::keyClick(window.focusedEdit(), Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(window.choosers, std::vector<FileDialogKind>{FileDialogKind::open});
        QTest::keyClick(window.focusedEdit(), Qt::Key_E, Qt::ControlModifier);
        QCoreApplication::processEvents();
        bool figurePanel = false;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            figurePanel =
                figurePanel || (top->isVisible() && top->windowTitle() == "Export Figure");
        }
        EXPECT_TRUE(figurePanel);
        QTest::keyClick(window.focusedEdit(), Qt::Key_F1);
        ASSERT_NE(host.helpWindow(), nullptr);
        EXPECT_TRUE(host.helpWindow()->isVisible());
        QTest::keyClick(window.focusedEdit(), Qt::Key_Question, Qt::AltModifier);
        EXPECT_EQ(window.aboutBoxes, 1);

        QStringList shown;
        for (QAction* menu : window.menuBar()->actions()) {
            for (QAction* entry : menu->menu()->actions()) {
                shown << entry->text();
            }
        }
        for (const char* text : {"\tCtrl+O", "\tCtrl+S", "\tCtrl+E", "\tCtrl+Q", "\tF1"}) {
            EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                                    [&](const QString& entry) { return entry.endsWith(text); }),
                      1)
                << text;
        }
        QTest::keyClick(window.focusedEdit(), Qt::Key_Q, Qt::ControlModifier);
        EXPECT_TRUE(host.finished());
    }
}

TEST(EveryQtFrame, TheHelpWindowShowsTheTextAndTheParameterTable) {
    QtWindow window(windowPrograms().front());  // Pellion
    window.host->menuCommand(kHelpContentsCommand);
    ASSERT_NE(window.host->helpWindow(), nullptr);
    const auto* text = window.host->helpWindow()->findChild<QTextBrowser*>("helpText");
    ASSERT_NE(text, nullptr);
    const QString plain = text->toPlainText();
    EXPECT_TRUE(plain.contains("What it computes"));
    EXPECT_TRUE(plain.contains("rhombic g-tensor"));
    EXPECT_TRUE(plain.contains("g-value Z"));
    EXPECT_TRUE(plain.contains("Ctrl+O"));
    EXPECT_EQ(window.host->helpWindow()->windowTitle(), "Pellion Help");
}

TEST(EveryQtFrame, TheButtonDrawnAsDefaultIsTheOneEnterPresses) {
    for (const WindowProgram& program : windowPrograms()) {
        SCOPED_TRACE(program.name());
        QtWindow window(program);
        auto headlessDialog = program.makeDialog();
        HeadlessHost headless(program.resources());
        headless.start(*headlessDialog);
        std::vector<int> drawn;
        for (const ControlTemplate& control : program.resources().dialog.controls) {
            const auto* button = qobject_cast<QPushButton*>(window.host->controlWidget(control.id));
            if (button != nullptr && button->isDefault()) {
                drawn.push_back(control.id);
            }
        }
        EXPECT_EQ(drawn, std::vector<int>{headless.model().enterButton()});
    }
}

// Quellary's captions stand inside their group frames, below the frame's top line, and its
// spin buttons' circles keep apart.
TEST(EveryQtFrame, QuellarysCaptionsAndRadioCirclesKeepClearOfEachOther) {
    const WindowProgram& quellary = windowPrograms()[2];
    QtWindow window(quellary);
    QWidget* dialog = window.host->parameterDialog();
    for (const QGroupBox* box : dialog->findChildren<QGroupBox*>()) {
        if (!box->isVisible()) {
            continue;
        }
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect inside =
            box->style()
                ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, box)
                .translated(box->pos());
        for (const QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child == box || !child->isVisible() || qobject_cast<const QGroupBox*>(child) ||
                !box->geometry().contains(child->geometry().center())) {
                continue;
            }
            EXPECT_GE(child->geometry().top(), inside.top())
                << box->title().toStdString() << ": " << child->metaObject()->className();
        }
    }
    std::vector<QRect> circles;
    for (const QRadioButton* radio : dialog->findChildren<QRadioButton*>()) {
        QStyleOptionButton option;
        option.initFrom(radio);
        circles.push_back(radio->style()
                              ->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio)
                              .translated(radio->pos()));
    }
    for (std::size_t i = 0; i < circles.size(); ++i) {
        for (std::size_t j = i + 1; j < circles.size(); ++j) {
            // At least two pixels apart.
            EXPECT_FALSE(circles[i].adjusted(-1, -1, 1, 1).intersects(circles[j])) << i << " " << j;
        }
    }
}

}  // namespace
}  // namespace epr::platform

int main(int argc, char** argv) {
    epr::platform::useOffscreenScreen({1280, 1024});
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
