#include "platform/qt_host.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <array>
#include <deque>
#include <filesystem>

#include "platform/control_model.hpp"
#include "platform/frame_rules.hpp"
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
    }
    QLabel* message_ = nullptr;
};

// A panel: its own window, model and widgets, and its procedure.
class QtPanel final : public ModelControlHost<PanelHost>, public UserInput, private ControlEvents {
  public:
    QtPanel(const PanelDescription& description, PanelProcedure& procedure, QWidget* owner,
            UserInput& main)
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
        if (programMenuEntry(resources, command) != nullptr) {
            // Choosing an entry leaves the field typed into.
            model.finishTyping();
            this->command(command, Notification::menu);
        } else if (mainWindowCommand(command) == FrameAction::closeMainWindow) {
            main->close();
        }
    }
    void mouseOverPlot(std::optional<PlotPoint> point) {
        if (live()) {
            procedure->mouseOverPlot(host, point);
        }
    }
    void ensurePlot();
    void endProgram();
    void flash();

    QtHost& host;
    const ProgramResources& resources;
    QtHostOptions options;
    ControlModel model;
    DialogProcedure* procedure = nullptr;
    std::unique_ptr<QMainWindow> main;
    ControlWindow* dialog = nullptr;  // owned by the main window
    std::unique_ptr<QtControlView> view;
    QWidget* plot = nullptr;
    QLabel* status = nullptr;  // made when the procedure first sets a status text
    QFrame* flashFrame = nullptr;
    QImage plotImage;
    bool plotDirty = true;
    bool finished = false;
    std::map<int, QAction*> menuActions;
    std::vector<std::unique_ptr<QtPanel>> panels;
    std::deque<std::optional<std::string>> fileAnswers;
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

  private:
    QtHost::Impl& impl_;
};

}  // namespace

void QtHost::Impl::build() {
    main = std::make_unique<MainWindow>(*this);
    main->setWindowTitle(toQString(resources.name));
    main->setWindowIcon(QIcon(programIcon(kIconPixels)));
    for (const MenuColumn& column : buildMenu(resources)) {
        QMenu* menu = main->menuBar()->addMenu(QString::fromStdString(column.title));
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
    // The accelerators reach the frame from every window of the program.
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
    view = std::make_unique<QtControlView>(model, *dialog, resources.dialog);
    dialog->move(0, 0);
    flashFrame = new QFrame(dialog);
    flashFrame->setStyleSheet("border: 3px solid rgb(220, 0, 0); background: transparent;");
    flashFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    flashFrame->hide();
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
    model.stop();
    for (const auto& panel : panels) {
        panel->close();
    }
    dialog->hide();
    main->hide();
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
    impl_->procedure = nullptr;
    impl_->model.stop();
    impl_->panels.clear();
}

void QtHost::start(DialogProcedure& procedure) {
    impl_->procedure = &procedure;
    impl_->model.connect(*impl_);
    procedure.init(*this);
    impl_->main->showMaximized();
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
        if (!settings.fileName.empty()) {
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
    return chosen;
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
    icon->setPixmap(programIcon(kIconPixels));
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
    impl_->panels.push_back(std::make_unique<QtPanel>(panel, procedure, impl_->main.get(), *this));
    return *impl_->panels.back();
}

void QtHost::closePanel(PanelHost& panel) {
    panel.close();
}

void QtHost::postToInterface(InterfaceTask task) {
    // Delivered by the event loop of the main window's thread; dropped with the window.
    QMetaObject::invokeMethod(impl_->main.get(), std::move(task), Qt::QueuedConnection);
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
