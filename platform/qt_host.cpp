#include "platform/qt_host.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCompleter>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <array>
#include <deque>
#include <filesystem>
#include <mutex>

#include "platform/control_model.hpp"
#include "platform/frame_rules.hpp"
#include "platform/help_page.hpp"
#include "platform/qt_canvas.hpp"
#include "platform/qt_controls.hpp"
#include "platform/qt_figure.hpp"
#include "platform/qt_tone.hpp"

namespace epr::platform {

namespace {

constexpr int kAboutBoxWidth = 460;
constexpr int kAboutKeyFontPixels = 14;
constexpr int kAboutSpacing = 6;
constexpr int kFlashMs = 150;
constexpr int kIconPixels = 32;
constexpr std::string_view kMainWindowGeometryKey = "window/main";
constexpr int kSettlingMs[] = {50, 200, 500, 1000};

// Keeps a focused widget from taking a key of the accelerator table as its own, so that the
// shortcut gets it; in a modal dialog (a file chooser) the widgets keep their keys.
class AcceleratorsFirst final : public QObject {
  public:
    explicit AcceleratorsFirst(std::span<const Accelerator> accelerators) {
        for (const Accelerator& accelerator : accelerators) {
            keys_.push_back(QKeySequence(toQString(accelerator.key)));
        }
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride ||
            QApplication::activeModalWidget() != nullptr) {
            return QObject::eventFilter(watched, event);
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (const QKeySequence& accelerator : keys_) {
            if (pressed.matches(accelerator) == QKeySequence::ExactMatch) {
                event->ignore();
                return true;  // not taken by the widget: the shortcut follows
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::vector<QKeySequence> keys_;
};

// A window of controls that sends Enter and Escape to its model, and its close box to `close`.
class ControlWindow final : public QDialog {
  public:
    ControlWindow(QWidget* owner, std::function<void()> close)
        : QDialog(owner), close_(std::move(close)) {}
    ControlModel* model = nullptr;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (model != nullptr) {
                    model->pressKey("Enter");
                }
                return;
            case Qt::Key_Escape:
                if (model != nullptr) {
                    model->pressKey("Escape");
                }
                return;
            default:
                QDialog::keyPressEvent(event);
        }
    }
    void closeEvent(QCloseEvent* event) override {
        // The procedure decides (the dialog's close box is its Quit command).
        event->ignore();
        close_();
    }
    void reject() override { close_(); }

  private:
    std::function<void()> close_;
};

// The save dialog never takes an existing name: it says so and stays open for another.
class FileChooser final : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QStringList chosen = selectedFiles();
        if (acceptMode() == QFileDialog::AcceptSave && !chosen.isEmpty() &&
            fileExists(chosen.first().toStdString())) {
            showMessage(QString::fromStdString(existingFileMessage(chosen.first().toStdString())));
            return;
        }
        QFileDialog::accept();
    }
    QLabel* message() const { return message_; }

  private:
    void showMessage(const QString& text) {
        if (message_ == nullptr) {
            message_ = new QLabel(this);
            message_->setObjectName("existingFileMessage");
            message_->setWordWrap(true);
            message_->setStyleSheet("color: rgb(180, 0, 0);");
            if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
                grid->addWidget(message_, grid->rowCount(), 0, 1, grid->columnCount());
            }
        }
        message_->setText(text);
        message_->show();
        // The list of names completing the typed one would lie over the message.
        if (auto* name = findChild<QLineEdit*>("fileNameEdit");
            name != nullptr && name->completer() != nullptr) {
            name->completer()->popup()->hide();
        }
    }
    QLabel* message_ = nullptr;
};

// A panel: its own window, model and widgets, and its procedure.
class QtPanel final : public ModelControlHost<PanelHost>, public UserInput, private ControlEvents {
  public:
    QtPanel(const PanelDescription& description, PanelProcedure& procedure, QWidget* owner,
            UserInput& main, const std::function<void(QWidget&)>& place)
        : ModelControlHost(description.dialog.controls, ControlModelRules{}),
          procedure_(procedure),
          main_(main),
          window_(owner, [this] { close(); }) {
        window_.setWindowTitle(toQString(description.dialog.caption));
        window_.setModal(false);
        window_.model = &model_;
        view_ = std::make_unique<QtControlView>(model_, window_, description.dialog);
        model_.connect(*this);
        procedure_.init(*this);
        window_.adjustSize();
        place(window_);
        window_.show();
    }
    QWidget* window() { return &window_; }
    QWidget* widget(int id) const { return view_->widget(id); }

    void close() override {
        if (!open_) {
            return;
        }
        open_ = false;
        model_.stop();
        window_.hide();
        procedure_.closed();
    }
    bool isOpen() const override { return open_; }

    void type(int id, std::string_view text) override { model_.type(id, text); }
    void finishTyping() override { model_.finishTyping(); }
    bool click(int id) override { return model_.click(id); }
    bool choose(int id, int index) override { return model_.choose(id, index); }
    void stepUpDown(int id, int delta) override { model_.stepUpDown(id, delta); }
    void moveTrackBar(int id, int position) override { model_.moveTrackBar(id, position); }
    void focus(int id) override {
        if (model_.takesInput(id)) {
            view_->widget(id)->setFocus(Qt::OtherFocusReason);
            model_.focus(id);
        }
    }
    void pressKey(std::string_view key) override { model_.pressKey(key); }
    void menuCommand(int command) override { main_.menuCommand(command); }
    void moveMouseOverPlot(std::optional<PlotPoint> point) override {
        main_.moveMouseOverPlot(point);
    }
    void queueFileAnswer(std::optional<std::string> name) override {
        main_.queueFileAnswer(std::move(name));
    }

  private:
    void command(int id, Notification notification) override {
        if (open_) {
            procedure_.command(*this, id, notification);
        }
    }
    void scroll(int id) override {
        if (open_) {
            procedure_.scroll(*this, id);
        }
    }
    void frameCommand(int command) override { main_.menuCommand(command); }
    void shown(int id) override {
        if (view_) {
            view_->show(id);
        }
    }
    void escape() override { close(); }

    PanelProcedure& procedure_;
    UserInput& main_;
    ControlWindow window_;
    std::unique_ptr<QtControlView> view_;
    bool open_ = true;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

struct QtHost::Impl final : public ControlEvents {
    Impl(QtHost& owner, const ProgramResources& r, QtHostOptions o)
        : host(owner),
          resources(r),
          options(std::move(o)),
          settings(options.settings ? options.settings : std::make_shared<MemorySettings>()),
          model(r.dialog.controls, {r.accelerators, kQuitCommand, kComputeCommand}) {}

    void build();
    bool live() const { return procedure != nullptr && !finished; }
    // ControlEvents
    void command(int id, Notification notification) override {
        if (live()) {
            procedure->command(host, id, notification);
        }
    }
    void scroll(int id) override {
        if (live()) {
            procedure->scroll(host, id);
        }
    }
    void frameCommand(int command) override { host.menuCommand(command); }
    void shown(int id) override {
        if (view) {
            view->show(id);
        }
    }
    // A menu command once its entry has been chosen (a check mark already flipped).
    void chosen(int command) {
        if (finished) {
            return;
        }
        // Choosing an entry leaves the field typed into.
        model.finishTyping();
        if (isProcedureMenuCommand(resources, command)) {
            this->command(command, Notification::menu);
            return;
        }
        const FrameAction action = mainWindowCommand(resources, loadButton(), command);
        switch (action.kind) {
            case FrameActionKind::closeMainWindow:
                main->close();
                break;
            case FrameActionKind::pressButton:
                model.click(action.button);
                break;
            case FrameActionKind::showHelp:
                showHelp();
                break;
            case FrameActionKind::showAbout:
                host.showAboutBox();
                host.requestRepaint();
                break;
            case FrameActionKind::none:
                break;
        }
    }
    int loadButton() const { return procedure != nullptr ? procedure->openFileCommand() : 0; }
    void mouseOverPlot(std::optional<PlotPoint> point) {
        if (live()) {
            procedure->mouseOverPlot(host, point);
        }
    }
    void buildMenu();
    // Runs the tasks posted from other threads, in their order.
    void runPosted() {
        for (;;) {
            InterfaceTask task;
            {
                const std::lock_guard lock(postedLock);
                if (posted.empty()) {
                    return;
                }
                task = std::move(posted.front());
                posted.pop_front();
            }
            task();
        }
    }
    void ensurePlot();
    void endProgram();
    void flash();
    // The dialog stands on the menu bar's lower edge, at the main window's left.
    void placeDialog();
    // A further window of the program centred over the plot, below the menu bar.
    void placeBelowMenu(QWidget& window);
    void placeBesideWindow(QWidget& window);
    void showHelp();

    QtHost& host;
    const ProgramResources& resources;
    QtHostOptions options;
    std::shared_ptr<SettingsStore> settings;
    ControlModel model;
    DialogProcedure* procedure = nullptr;
    std::unique_ptr<QMainWindow> main;
    ControlWindow* dialog = nullptr;  // owned by the main window
    std::unique_ptr<QtControlView> view;
    QWidget* plot = nullptr;
    QLabel* status = nullptr;  // made when the procedure first sets a status text
    QDialog* help = nullptr;   // the Help window, made when first asked for
    std::unique_ptr<QObject> keysBeforeFields;
    QFrame* flashFrame = nullptr;
    QImage plotImage;
    bool plotDirty = true;
    bool finished = false;
    std::map<int, QAction*> menuActions;
    std::vector<std::unique_ptr<QtPanel>> panels;
    std::deque<std::optional<std::string>> fileAnswers;
    std::mutex postedLock;
    std::deque<InterfaceTask> posted;
};

namespace {

class PlotWidget final : public QWidget {
  public:
    PlotWidget(QtHost::Impl& impl, QWidget* parent) : QWidget(parent), impl_(impl) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        impl_.ensurePlot();
        QPainter painter(this);
        painter.drawImage(0, 0, impl_.plotImage);
    }
    void resizeEvent(QResizeEvent*) override { impl_.plotDirty = true; }
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint at = event->position().toPoint();
        impl_.mouseOverPlot(PlotPoint{at.x(), at.y()});
    }
    void leaveEvent(QEvent*) override { impl_.mouseOverPlot(std::nullopt); }

  private:
    QtHost::Impl& impl_;
};

class MainWindow final : public QMainWindow {
  public:
    explicit MainWindow(QtHost::Impl& impl) : impl_(impl) {}

  protected:
    void closeEvent(QCloseEvent* event) override {
        event->accept();
        impl_.endProgram();
    }
    // Wherever the window manager puts the main window, the dialog follows its menu bar.
    void moveEvent(QMoveEvent* event) override {
        QMainWindow::moveEvent(event);
        impl_.placeDialog();
    }
    void resizeEvent(QResizeEvent* event) override {
        QMainWindow::resizeEvent(event);
        impl_.placeDialog();
    }

  private:
    QtHost::Impl& impl_;
};

}  // namespace

void QtHost::Impl::build() {
    main = std::make_unique<MainWindow>(*this);
    main->setWindowTitle(toQString(resources.name));
    main->setWindowIcon(QIcon(programIcon(iconOf(resources), kIconPixels)));
    // The accelerators reach the frame from every window of the program, also from a focused
    // field whose own keys take some of them (Ctrl+E is the end of the line in an edit).
    keysBeforeFields = std::make_unique<AcceleratorsFirst>(resources.accelerators);
    qApp->installEventFilter(keysBeforeFields.get());
    for (const Accelerator& accelerator : resources.accelerators) {
        auto* shortcut = new QShortcut(QKeySequence(toQString(accelerator.key)), main.get());
        shortcut->setContext(Qt::ApplicationShortcut);
        const std::string_view key = accelerator.key;
        QObject::connect(shortcut, &QShortcut::activated, main.get(),
                         [this, key] { model.pressKey(key); });
    }
    plot = new PlotWidget(*this, main.get());
    plot->setObjectName("plot");
    QPalette palette = plot->palette();
    palette.setColor(QPalette::Window, Qt::white);
    plot->setPalette(palette);
    main->setCentralWidget(plot);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        main->setGeometry(screen->availableGeometry());
    }

    dialog =
        new ControlWindow(main.get(), [this] { command(kQuitCommand, Notification::clicked); });
    dialog->setWindowTitle(toQString(resources.dialog.caption));
    dialog->setModal(false);
    dialog->model = &model;
    view = std::make_unique<QtControlView>(model, *dialog, resources.dialog, iconOf(resources));
    flashFrame = new QFrame(dialog);
    flashFrame->setStyleSheet("border: 3px solid rgb(220, 0, 0); background: transparent;");
    flashFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    flashFrame->hide();
}

void QtHost::Impl::buildMenu() {
    const std::vector<MenuColumn> columns = epr::buildMenu(resources, loadButton());
    std::vector<QMenu*> menus;
    for (const MenuColumn& column : columns) {
        QMenu* menu = main->menuBar()->addMenu(QString::fromStdString(column.title));
        menus.push_back(menu);
        for (const MenuEntry& entry : column.entries) {
            if (entry.separator) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(QString::fromStdString(entry.text));
            action->setEnabled(!entry.grayed);
            action->setCheckable(entry.checkable);
            action->setChecked(entry.checked);
            const int command = entry.command;
            menuActions[command] = action;
            QObject::connect(action, &QAction::triggered, main.get(),
                             [this, command] { chosen(command); });
        }
    }
    // Alt and a menu's letter opens it from the parameter dialog too, which is a window of its
    // own (the menu bar takes the keys only in the main window).
    for (const std::size_t i : menusOpenedFromTheDialog(resources, columns)) {
        auto* shortcut = new QShortcut(
            QKeySequence(QString("Alt+%1").arg(QChar(mnemonicOf(columns[i].title)))), dialog);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, dialog, [this, menu = menus[i]] {
            main->activateWindow();
            main->menuBar()->setActiveAction(menu->menuAction());
        });
    }
    // Laid out now, before anything is shown, so that the dialog can stand on the menu bar.
    main->layout()->activate();
    placeDialog();
}

void QtHost::Impl::placeDialog() {
    if (dialog == nullptr) {
        return;
    }
    const QMenuBar* bar = main->menuBar();
    const QPoint below = bar->mapToGlobal(QPoint(0, bar->height()));
    dialog->move(main->frameGeometry().left(), below.y());
}

void QtHost::Impl::placeBelowMenu(QWidget& window) {
    const QRect plotRect(plot->mapToGlobal(QPoint(0, 0)), plot->size());
    const QRect own = window.frameGeometry();
    const int menuBottom = main->menuBar()->mapToGlobal(QPoint(0, main->menuBar()->height())).y();
    const ScreenPoint at =
        placeBelowMenuBar({0, 0, own.width(), own.height()},
                          {plotRect.left(), plotRect.top(), plotRect.left() + plotRect.width(),
                           plotRect.top() + plotRect.height()},
                          menuBottom, host.screenSize());
    window.move(at.x, at.y);
}

void QtHost::Impl::placeBesideWindow(QWidget& window) {
    const QRect owner = main->frameGeometry();
    const QRect own = window.frameGeometry();
    const int menuBottom = main->menuBar()->mapToGlobal(QPoint(0, main->menuBar()->height())).y();
    const ScreenPoint at = placeBesideOwner(
        {0, 0, own.width(), own.height()},
        {owner.left(), owner.top(), owner.left() + owner.width(), owner.top() + owner.height()},
        menuBottom, host.screenSize());
    window.move(at.x, at.y);
}

void QtHost::Impl::showHelp() {
    if (help == nullptr) {
        help = new QDialog(main.get());
        help->setObjectName("helpWindow");
        help->setModal(false);
        const HelpPage page = helpPage(resources, loadButton());
        help->setWindowTitle(QString::fromStdString(page.title));
        auto* layout = new QVBoxLayout(help);
        auto* text = new QTextBrowser(help);
        text->setObjectName("helpText");
        text->setOpenLinks(false);
        text->setHtml(QString::fromStdString(helpPageHtml(page)));
        layout->addWidget(text);
        auto* close = new QPushButton("Close", help);
        QObject::connect(close, &QPushButton::clicked, help, &QDialog::close);
        layout->addWidget(close, 0, Qt::AlignRight);
        help->resize(kHelpWindowWidth, kHelpWindowHeight);
        placeBelowMenu(*help);
    }
    help->show();
    help->raise();
    help->activateWindow();
}

void QtHost::Impl::ensurePlot() {
    const QSize size = plot->size();
    if (plotImage.size() != size) {
        plotImage = QImage(size, QImage::Format_RGB32);
        plotDirty = true;
    }
    if (!plotDirty) {
        return;
    }
    plotDirty = false;
    plotImage.fill(Qt::white);
    if (procedure != nullptr) {
        QPainter painter(&plotImage);
        PainterCanvas canvas(painter);
        procedure->paint(host, canvas);
    }
}

void QtHost::Impl::endProgram() {
    if (finished) {
        return;
    }
    finished = true;
    settings->setValue(kMainWindowGeometryKey, main->saveGeometry().toBase64().toStdString());
    model.stop();
    for (const auto& panel : panels) {
        panel->close();
    }
    if (help != nullptr) {
        help->hide();
    }
    dialog->hide();
    main->hide();
    // The windows are gone at once; the procedure's work off the interface thread is stopped
    // and waited for while the host still takes what it posts.
    if (procedure != nullptr) {
        procedure->end(host);
    }
    if (options.onEnd) {
        options.onEnd();
    } else {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(kExitCode); });
    }
}

void QtHost::Impl::flash() {
    flashFrame->setGeometry(dialog->rect());
    flashFrame->raise();
    flashFrame->show();
    flashFrame->repaint();
    QTimer::singleShot(kFlashMs, flashFrame, [frame = flashFrame] { frame->hide(); });
}

// ---------------------------------------------------------------------------------------------

QtHost::QtHost(const ProgramResources& resources, QtHostOptions options)
    : impl_(std::make_unique<Impl>(*this, resources, std::move(options))) {
    impl_->build();
}

QtHost::~QtHost() {
    if (impl_->keysBeforeFields) {
        qApp->removeEventFilter(impl_->keysBeforeFields.get());
    }
    // A host that goes without the program having ended (a test, say) ends it first.
    if (!impl_->finished && impl_->procedure != nullptr) {
        impl_->procedure->end(*this);
    }
    impl_->procedure = nullptr;
    impl_->model.stop();
    impl_->panels.clear();
}

void QtHost::start(DialogProcedure& procedure) {
    impl_->procedure = &procedure;
    impl_->buildMenu();
    impl_->model.connect(*impl_);
    procedure.init(*this);
    // The window as it was left last time, else maximised.
    const auto geometry = impl_->settings->value(kMainWindowGeometryKey);
    if (geometry && impl_->main->restoreGeometry(
                        QByteArray::fromBase64(QByteArray::fromStdString(*geometry)))) {
        impl_->main->show();
    } else {
        impl_->main->showMaximized();
    }
    // A window manager frames the main window after it is shown: its client area, and with it
    // the menu bar, moves down by the title bar; the dialog follows.
    if (QWindow* window = impl_->main->windowHandle()) {
        Impl* impl = impl_.get();
        for (const auto changed : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged,
                                   &QWindow::heightChanged}) {
            QObject::connect(window, changed, impl_->main.get(), [impl] { impl->placeDialog(); });
        }
    }
    impl_->placeDialog();
    // Window managers frame and map the two windows in their own time: the dialog is put
    // back on the menu bar while they settle.
    for (const int ms : kSettlingMs) {
        QTimer::singleShot(ms, impl_->dialog, [impl = impl_.get()] { impl->placeDialog(); });
    }
    impl_->dialog->show();
    impl_->dialog->raise();
    impl_->dialog->activateWindow();
}

bool QtHost::finished() const {
    return impl_->finished;
}
QWidget* QtHost::mainWindow() const {
    return impl_->main.get();
}
QWidget* QtHost::parameterDialog() const {
    return impl_->dialog;
}
BaseUnits QtHost::baseUnits() const {
    return impl_->view->baseUnits();
}
QWidget* QtHost::helpWindow() const {
    return impl_->help;
}
QWidget* QtHost::controlWidget(int id) const {
    return impl_->view->widget(id);
}

QWidget* QtHost::panelWindow(const PanelHost& panel) const {
    for (const auto& open : impl_->panels) {
        if (open.get() == &panel) {
            return open->window();
        }
    }
    return nullptr;
}

QWidget* QtHost::panelControlWidget(const PanelHost& panel, int id) const {
    for (const auto& open : impl_->panels) {
        if (open.get() == &panel) {
            return open->widget(id);
        }
    }
    return nullptr;
}

UserInput& QtHost::panelInput(PanelHost& panel) {
    return dynamic_cast<UserInput&>(panel);
}

std::string QtHost::statusText() const {
    return impl_->status == nullptr ? std::string() : impl_->status->text().toStdString();
}

QImage QtHost::plotImage() {
    impl_->ensurePlot();
    return impl_->plotImage;
}

QImage QtHost::screenImage() {
    const ScreenSize screen = screenSize();
    QImage image(screen.width, screen.height, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    std::vector<QWidget*> windows{impl_->main.get(), impl_->dialog};
    for (const auto& panel : impl_->panels) {
        windows.push_back(panel->window());
    }
    if (impl_->help != nullptr) {
        windows.push_back(impl_->help);
    }
    for (QWidget* window : windows) {
        if (window->isVisible()) {
            painter.drawPixmap(window->geometry().topLeft(), window->grab());
        }
    }
    return image;
}

std::string QtHost::text(int id) const {
    return impl_->model.text(id);
}
void QtHost::setText(int id, std::string_view text) {
    impl_->model.setText(id, text);
}
bool QtHost::isChecked(int id) const {
    return impl_->model.isChecked(id);
}
void QtHost::setChecked(int id, bool checked) {
    impl_->model.setChecked(id, checked);
}
void QtHost::checkRadioButton(int firstId, int lastId, int id) {
    impl_->model.checkRadioButton(firstId, lastId, id);
}
void QtHost::setProgressRange(int id, int low, int high) {
    impl_->model.setRange(id, low, high);
}
void QtHost::setProgressPosition(int id, int position) {
    impl_->model.setProgressPosition(id, position);
}
int QtHost::progressPosition(int id) const {
    return impl_->model.position(id);
}
void QtHost::setTrackBarRange(int id, int low, int high) {
    impl_->model.setRange(id, low, high);
}
void QtHost::setTrackBarPosition(int id, int position) {
    impl_->model.setTrackBarPosition(id, position);
}
int QtHost::trackBarPosition(int id) const {
    return impl_->model.position(id);
}
void QtHost::setUpDownRange(int id, int low, int high) {
    impl_->model.setRange(id, low, high);
}
void QtHost::setUpDownPosition(int id, int position) {
    impl_->model.setUpDownPosition(id, position);
}
int QtHost::upDownPosition(int id) const {
    return impl_->model.position(id);
}
void QtHost::setVisible(int id, bool visible) {
    impl_->model.setVisible(id, visible);
}
bool QtHost::isVisible(int id) const {
    return impl_->model.isVisible(id);
}
void QtHost::markField(int id, std::string_view reason) {
    impl_->model.setMark(id, reason);
}
std::string QtHost::fieldMark(int id) const {
    return impl_->model.mark(id);
}
void QtHost::setChoiceItems(int id, std::vector<std::string> items) {
    impl_->model.setItems(id, std::move(items));
}
std::vector<std::string> QtHost::choiceItems(int id) const {
    return impl_->model.items(id);
}
void QtHost::setChoiceIndex(int id, int index) {
    impl_->model.setChosen(id, index);
}
int QtHost::choiceIndex(int id) const {
    return impl_->model.chosen(id);
}
void QtHost::setToolTip(int id, std::string_view text) {
    impl_->model.setToolTip(id, text);
}
std::string QtHost::toolTip(int id) const {
    return impl_->model.toolTip(id);
}

ScreenSize QtHost::screenSize() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {};
    }
    return {screen->geometry().width(), screen->geometry().height()};
}

int QtHost::dialogHeight() const {
    return impl_->dialog->frameGeometry().height();
}

int QtHost::dialogBottom() const {
    const QRect frame = impl_->dialog->frameGeometry();
    return impl_->plot->mapFromGlobal(QPoint(0, frame.top() + frame.height())).y();
}

int QtHost::mainClientHeight() const {
    return impl_->plot->height();
}

void QtHost::requestRepaint() {
    impl_->plotDirty = true;
    impl_->plot->update();
}

void QtHost::drawOnMainWindow(const std::function<void(Canvas&)>& draw) {
    impl_->ensurePlot();
    {
        QPainter painter(&impl_->plotImage);
        PainterCanvas canvas(painter);
        draw(canvas);
    }
    impl_->plot->update();
}

void QtHost::setStatusText(std::string_view text) {
    if (impl_->status == nullptr) {
        impl_->status = new QLabel(impl_->main.get());
        impl_->status->setObjectName("statusText");
        impl_->main->statusBar()->addWidget(impl_->status, 1);
        impl_->main->statusBar()->setSizeGripEnabled(false);
    }
    impl_->status->setText(toQString(text));
}

bool QtHost::isMenuChecked(int command) const {
    const auto it = impl_->menuActions.find(command);
    return it != impl_->menuActions.end() && it->second->isCheckable() && it->second->isChecked();
}

void QtHost::setMenuChecked(int command, bool checked) {
    if (const auto it = impl_->menuActions.find(command);
        it != impl_->menuActions.end() && it->second->isCheckable()) {
        const QSignalBlocker blocker(it->second);
        it->second->setChecked(checked);
    }
}

void QtHost::setMenuText(int command, std::string_view text) {
    if (const auto it = impl_->menuActions.find(command); it != impl_->menuActions.end()) {
        it->second->setText(toQString(text));
    }
}

void QtHost::copyToClipboard(std::string_view text) {
    auto* data = new QMimeData;
    data->setText(toQString(text));
    data->setImageData(plotImage());
    QGuiApplication::clipboard()->setMimeData(data);  // the clipboard owns it
}

void QtHost::setMenuEnabled(int command, bool enabled) {
    if (const auto it = impl_->menuActions.find(command); it != impl_->menuActions.end()) {
        it->second->setEnabled(enabled);
    }
}

void QtHost::tone(int frequencyHz, int durationMs) {
    impl_->flash();
    if (impl_->options.toneSink) {
        impl_->options.toneSink(frequencyHz, durationMs);
    } else {
        playTone(frequencyHz, durationMs);
    }
}

namespace {

std::string withDefaultExtension(std::string name, FileDialogKind kind,
                                 const FileDialogSettings& settings) {
    if (kind == FileDialogKind::save && !settings.defaultExtension.empty() &&
        !std::filesystem::path(name).has_extension()) {
        name += "." + settings.defaultExtension;
    }
    return name;
}

}  // namespace

std::optional<std::string> QtHost::renderFigure(const FigureOptions& options,
                                                const std::function<void(Canvas&)>& draw) {
    return renderFigureFile(options, draw);
}

std::optional<std::string> QtHost::chooseFile(FileDialogKind kind, FileDialogSettings& settings) {
    std::optional<std::string> chosen;
    if (!impl_->fileAnswers.empty()) {
        // Queued answers are the names a person types in turn; the save dialog stays open
        // while it refuses existing ones.
        while (!impl_->fileAnswers.empty()) {
            chosen = std::move(impl_->fileAnswers.front());
            impl_->fileAnswers.pop_front();
            if (chosen) {
                *chosen = withDefaultExtension(*chosen, kind, settings);
            }
            if (!chosen || kind != FileDialogKind::save || !fileExists(*chosen)) {
                break;
            }
            chosen.reset();
        }
    } else if (impl_->options.fileChooser) {
        chosen = impl_->options.fileChooser(kind, settings, impl_->main.get());
    } else {
        FileChooser dialog(impl_->main.get());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // The dialog itself refuses an existing name (files are never replaced).
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setAcceptMode(kind == FileDialogKind::open ? QFileDialog::AcceptOpen
                                                          : QFileDialog::AcceptSave);
        dialog.setFileMode(kind == FileDialogKind::open ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
        // One filter shown by its description; "*.*" means every file. A list of filters
        // instead: the chosen one gives a name typed without extension its extension.
        if (settings.filters.empty()) {
            const QString pattern =
                settings.filterPattern == "*.*" ? QString("*") : toQString(settings.filterPattern);
            dialog.setNameFilter(toQString(settings.filterDescription) + " (" + pattern + ")");
        } else {
            QStringList filters;
            for (const FileFilter& filter : settings.filters) {
                filters << toQString(filter.description) + " (" + toQString(filter.pattern) + ")";
            }
            dialog.setNameFilters(filters);
            for (std::size_t i = 0; i < settings.filters.size(); ++i) {
                if (settings.filters[i].extension == settings.defaultExtension) {
                    dialog.selectNameFilter(filters[static_cast<qsizetype>(i)]);
                }
            }
            // The signal carries the entry as shown, its pattern hidden: matched by the
            // description.
            QObject::connect(
                &dialog, &QFileDialog::filterSelected, &dialog,
                [&dialog, &settings](const QString& picked) {
                    for (const FileFilter& filter : settings.filters) {
                        const QString description = toQString(filter.description);
                        if (picked == description || picked.startsWith(description + " (")) {
                            settings.defaultExtension = filter.extension;
                            dialog.setDefaultSuffix(toQString(filter.extension));
                        }
                    }
                });
        }
        if (kind == FileDialogKind::save) {
            // An open dialog offers existing files as they are named.
            dialog.setDefaultSuffix(toQString(settings.defaultExtension));
        }
        if (settings.fileName.empty()) {
            if (const auto folder = rememberedFolder(*impl_->settings, settings)) {
                dialog.setDirectory(QString::fromStdString(folder->string()));
            }
        } else {
            // A save dialog offers no name that it would refuse at once: only its folder.
            if (kind == FileDialogKind::save && fileExists(settings.fileName)) {
                dialog.setDirectory(QString::fromStdString(
                    std::filesystem::path(settings.fileName).parent_path().string()));
            } else {
                dialog.selectFile(toQString(settings.fileName));
            }
        }
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            chosen = dialog.selectedFiles().first().toStdString();
        }
    }
    if (!chosen || chosen->empty() || chosen->size() > kFileNameCapacity) {
        return std::nullopt;
    }
    settings.fileName = *chosen;
    rememberFolder(*impl_->settings, settings, *chosen);
    return chosen;
}

SettingsStore& QtHost::settings() {
    return *impl_->settings;
}

void QtHost::showAboutBox() {
    const ProgramResources& resources = impl_->resources;
    QDialog box(impl_->main.get());
    box.setWindowTitle(toQString(resources.about.caption));
    box.setFont(impl_->view->font());
    auto* layout = new QVBoxLayout(&box);
    layout->setSpacing(kAboutSpacing);
    const QMargins margins = layout->contentsMargins();
    const int textWidth = kAboutBoxWidth - margins.left() - margins.right();
    // A wrapped label is given the height its text takes at its width, so that the lines sit
    // evenly without the gaps a guessed height leaves.
    const auto fitHeight = [](QLabel* label, int width) {
        label->setWordWrap(true);
        label->setFixedSize(width, label->heightForWidth(width));
    };
    auto* head = new QHBoxLayout;
    head->setSpacing(kAboutSpacing * 2);
    auto* icon = new QLabel(&box);
    icon->setPixmap(programIcon(iconOf(resources), kIconPixels));
    icon->setAlignment(Qt::AlignTop);
    head->addWidget(icon, 0, Qt::AlignTop);
    auto* labels = new QVBoxLayout;
    labels->setSpacing(kAboutSpacing / 2);
    QFont keyFont = impl_->view->font();
    keyFont.setPixelSize(kAboutKeyFontPixels);
    for (const AboutLabel& label : resources.about.labels) {
        const std::string text = aboutLabelText(resources, label.text);
        auto* widget = new QLabel(QString::fromStdString(text), &box);
        widget->setObjectName(QString::number(label.id));
        if (text != label.text) {
            widget->setFont(keyFont);
        }
        fitHeight(widget, textWidth - kIconPixels - head->spacing());
        labels->addWidget(widget);
    }
    head->addLayout(labels, 1);
    layout->addLayout(head);
    auto* line = new QFrame(&box);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    for (const std::string_view sentence : resources.about.sentences) {
        auto* widget = new QLabel(toQString(sentence), &box);
        widget->setObjectName("sentence");
        fitHeight(widget, textWidth);
        layout->addWidget(widget);
    }
    auto* button = new QPushButton(toQString(resources.about.buttonCaption), &box);
    button->setDefault(true);
    QObject::connect(button, &QPushButton::clicked, &box, &QDialog::accept);
    layout->addSpacing(kAboutSpacing);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->activate();

    const QRect owner = impl_->main->frameGeometry();
    const QRect own = box.frameGeometry();
    const ScreenPoint at = centerOnOwner(
        {own.left(), own.top(), own.left() + own.width(), own.top() + own.height()},
        {owner.left(), owner.top(), owner.left() + owner.width(), owner.top() + owner.height()},
        screenSize());
    box.move(at.x, at.y);
    if (impl_->options.aboutRunner) {
        impl_->options.aboutRunner(&box);
    } else {
        box.exec();
    }
}

PanelHost& QtHost::openPanel(const PanelDescription& panel, PanelProcedure& procedure) {
    impl_->panels.push_back(std::make_unique<QtPanel>(
        panel, procedure, impl_->main.get(), *this,
        [impl = impl_.get()](QWidget& window) { impl->placeBesideWindow(window); }));
    return *impl_->panels.back();
}

void QtHost::closePanel(PanelHost& panel) {
    panel.close();
}

void QtHost::postToInterface(InterfaceTask task) {
    // The task waits in a queue of the host's own, under a lock, and the event loop of the main
    // window's thread is asked to run what waits there (a request dropped with the window).
    // Handed over through the lock, everything the task holds is seen whole by the interface
    // thread, also by a thread checker that cannot look into Qt's own queue.
    {
        const std::lock_guard lock(impl_->postedLock);
        impl_->posted.push_back(std::move(task));
    }
    QMetaObject::invokeMethod(
        impl_->main.get(), [impl = impl_.get()] { impl->runPosted(); }, Qt::QueuedConnection);
}

void QtHost::type(int id, std::string_view text) {
    impl_->model.type(id, text);
}

void QtHost::finishTyping() {
    impl_->model.finishTyping();
}

bool QtHost::click(int id) {
    return impl_->model.click(id);
}

bool QtHost::choose(int id, int index) {
    return impl_->model.choose(id, index);
}

void QtHost::stepUpDown(int id, int delta) {
    impl_->model.stepUpDown(id, delta);
}

void QtHost::focus(int id) {
    if (impl_->model.takesInput(id)) {
        impl_->view->widget(id)->setFocus(Qt::OtherFocusReason);
        impl_->model.focus(id);
    }
}

void QtHost::moveTrackBar(int id, int position) {
    impl_->model.moveTrackBar(id, position);
}

void QtHost::pressKey(std::string_view key) {
    impl_->model.pressKey(key);
}

void QtHost::menuCommand(int command) {
    if (impl_->finished) {
        return;
    }
    if (const auto it = impl_->menuActions.find(command); it != impl_->menuActions.end()) {
        it->second->trigger();  // a grayed entry does nothing
    } else {
        impl_->chosen(command);
    }
}

void QtHost::moveMouseOverPlot(std::optional<PlotPoint> point) {
    impl_->mouseOverPlot(point);
}

void QtHost::queueFileAnswer(std::optional<std::string> name) {
    impl_->fileAnswers.push_back(std::move(name));
}

void QtHost::quit() {
    impl_->endProgram();
}

}  // namespace epr::platform
