#include "platform/qt_host.hpp"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <filesystem>

#include "platform/control_rules.hpp"
#include "platform/frame_rules.hpp"
#include "platform/qt_canvas.hpp"
#include "platform/qt_tone.hpp"

namespace epr::platform {

namespace {

// Stand-ins for the template's font when it is not installed: a condensed sans serif whose
// base units at 8 points on a 96-dpi screen are the usual 6 x 13 pixels.
constexpr const char* kFallbackFontFamily = "DejaVu Sans Condensed";
constexpr double kPixelsPerPoint = 96.0 / 72.0;
constexpr int kAboutBoxWidth = 460;
constexpr int kAboutKeyFontPixels = 14;
constexpr int kFlashMs = 150;
constexpr int kIconPixels = 32;

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont dialogFont(const DialogTemplate& dialog) {
    const QString family = toQString(dialog.fontName);
    QFont font(QFontDatabase::hasFamily(family) ? family : QString(kFallbackFontFamily));
    font.setPixelSize(static_cast<int>(std::lround(dialog.fontPoints * kPixelsPerPoint)));
    return font;
}

// The base units as a dialog manager measures them: the average width of the 52 letters,
// rounded, and the character height.
BaseUnits measureBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return {(letters / 26 + 1) / 2, metrics.height()};
}

// A caption broken into lines that fit the width, at blanks.
QString wrapCaption(const QString& text, const QFontMetrics& metrics, int width) {
    QString wrapped;
    QString line;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
        const QString candidate = line.isEmpty() ? word : line + ' ' + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
            wrapped += (wrapped.isEmpty() ? QString() : QString('\n')) + line;
            line = word;
        } else {
            line = candidate;
        }
    }
    return wrapped.isEmpty() ? line : wrapped + '\n' + line;
}

// The program icon: a first-derivative line over a tick axis.
QPixmap programIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 160), 1.5));
    painter.setBrush(QColor(250, 250, 255));
    painter.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), 4, 4);
    QPainterPath path;
    for (int i = 0; i <= 40; ++i) {
        const double x = -2.5 + 5.0 * i / 40.0;
        const double y = -x * std::exp(-x * x / 2.0);
        const QPointF p(3 + (size - 6) * i / 40.0, size / 2.0 - y * size * 0.55);
        i == 0 ? path.moveTo(p) : path.lineTo(p);
    }
    painter.setPen(QPen(QColor(220, 0, 0), 2.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    return pixmap;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct QtHost::Impl {
    struct Control {
        const ControlTemplate* layout = nullptr;
        QWidget* widget = nullptr;
        int low = 0;
        int high = 100;
        int position = 0;
        int buddy = 0;
    };

    Impl(QtHost& owner, const ProgramResources& r, QtHostOptions o)
        : host(owner), resources(r), options(std::move(o)) {}

    void build();
    void buildControl(const ControlTemplate& layout, int previousId, QButtonGroup*& group,
                      bool previousWasRadio);
    QRect pixels(const DialogRect& rect) const {
        return {dialogUnitsToPixelsX(rect.x, base), dialogUnitsToPixelsY(rect.y, base),
                dialogUnitsToPixelsX(rect.width, base), dialogUnitsToPixelsY(rect.height, base)};
    }
    Control* find(int id) {
        const auto it = controls.find(id);
        return it == controls.end() ? nullptr : &it->second;
    }
    const Control* find(int id) const {
        const auto it = controls.find(id);
        return it == controls.end() ? nullptr : &it->second;
    }
    bool live() const { return procedure != nullptr && !finished; }
    void send(int id, Notification notification) {
        if (live()) {
            procedure->command(host, id, notification);
        }
    }
    void sendScroll(int id) {
        if (live()) {
            procedure->scroll(host, id);
        }
    }
    void sendDefaultCommand();
    void stepUpDown(int id, int delta);
    // The up-down that the arrow keys step now: the focused one, or the one whose buddy has
    // the focus; 0 when none takes the arrow keys.
    int arrowKeyUpDown() const;
    void ensurePlot();
    void endProgram();
    void flash();

    QtHost& host;
    const ProgramResources& resources;
    QtHostOptions options;
    DialogProcedure* procedure = nullptr;
    std::unique_ptr<QMainWindow> main;
    QDialog* dialog = nullptr;  // owned by the main window
    QWidget* plot = nullptr;
    QFrame* flashFrame = nullptr;
    QImage plotImage;
    bool plotDirty = true;
    std::map<int, Control> controls;
    std::map<int, QObject*> watchers;  // the focus and arrow-key watcher of each edit
    int focused = 0;                   // the control with the keyboard focus
    BaseUnits base;
    QFont font;
    bool finished = false;
    std::deque<std::optional<std::string>> fileAnswers;
    void chooseMenuCommand(int command) {
        if (!finished && mainWindowCommand(command) == FrameAction::closeMainWindow) {
            main->close();
        }
    }
    bool takesInput(int id) const {
        const Control* c = find(id);
        return live() && c != nullptr && !c->widget->isHidden() && c->widget->isEnabled();
    }
};

namespace {

class PlotWidget final : public QWidget {
  public:
    PlotWidget(QtHost::Impl& impl, QWidget* parent) : QWidget(parent), impl_(impl) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        impl_.ensurePlot();
        QPainter painter(this);
        painter.drawImage(0, 0, impl_.plotImage);
    }
    void resizeEvent(QResizeEvent*) override { impl_.plotDirty = true; }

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

class ParameterDialog final : public QDialog {
  public:
    ParameterDialog(QtHost::Impl& impl, QWidget* owner) : QDialog(owner), impl_(impl) {}

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                impl_.sendDefaultCommand();
                return;
            case Qt::Key_Escape:
                impl_.send(kQuitCommand, Notification::clicked);
                return;
            default:
                QDialog::keyPressEvent(event);
        }
    }
    void closeEvent(QCloseEvent* event) override {
        // The close box is the Quit command; the procedure decides.
        event->ignore();
        impl_.send(kQuitCommand, Notification::clicked);
    }
    void reject() override { impl_.send(kQuitCommand, Notification::clicked); }

  private:
    QtHost::Impl& impl_;
};

// Keeps track of the focus, sends the focus notifications of edits and steps an up-down with
// the arrow keys when it or its buddy has the focus.
class FocusWatcher final : public QObject {
  public:
    FocusWatcher(QtHost::Impl& impl, int id, bool notifies, QObject* parent)
        : QObject(parent), impl_(impl), id_(id), notifies_(notifies) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            impl_.focused = id_;
            if (notifies_) {
                impl_.send(id_, Notification::focusIn);
            }
        } else if (event->type() == QEvent::FocusOut) {
            if (notifies_) {
                impl_.send(id_, Notification::focusOut);
            }
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                impl_.focused = id_;
                if (const int upDown = impl_.arrowKeyUpDown(); upDown != 0) {
                    impl_.stepUpDown(upDown, key == Qt::Key_Up ? 1 : -1);
                    return true;
                }
            }
        }
        return false;
    }

  private:
    QtHost::Impl& impl_;
    int id_;
    bool notifies_;
};

}  // namespace

void QtHost::Impl::build() {
    main = std::make_unique<MainWindow>(*this);
    main->setWindowTitle(toQString(resources.name));
    main->setWindowIcon(QIcon(programIcon(kIconPixels)));
    for (const MenuColumn& column : buildMenu(resources.menuShape, resources.name)) {
        QMenu* menu = main->menuBar()->addMenu(QString::fromStdString(column.title));
        for (const MenuEntry& entry : column.entries) {
            if (entry.separator) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(QString::fromStdString(entry.text));
            action->setEnabled(!entry.grayed);
            const int command = entry.command;
            QObject::connect(action, &QAction::triggered, main.get(),
                             [this, command] { chooseMenuCommand(command); });
        }
    }
    // The accelerators reach the frame from either window; none of their commands acts.
    for (const Accelerator& accelerator : resources.accelerators) {
        auto* shortcut = new QShortcut(QKeySequence(toQString(accelerator.key)), main.get());
        shortcut->setContext(Qt::ApplicationShortcut);
        const int command = accelerator.command;
        QObject::connect(shortcut, &QShortcut::activated, main.get(),
                         [this, command] { (void)mainWindowCommand(command); });
    }
    plot = new PlotWidget(*this, main.get());
    QPalette palette = plot->palette();
    palette.setColor(QPalette::Window, Qt::white);
    plot->setPalette(palette);
    main->setCentralWidget(plot);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        main->setGeometry(screen->availableGeometry());
    }

    auto* parameterDialog = new ParameterDialog(*this, main.get());
    dialog = parameterDialog;
    dialog->setWindowTitle(toQString(resources.dialog.caption));
    dialog->setModal(false);
    font = dialogFont(resources.dialog);
    dialog->setFont(font);
    base = measureBaseUnits(font);
    dialog->resize(dialogUnitsToPixelsX(resources.dialog.width, base),
                   dialogUnitsToPixelsY(resources.dialog.height, base));
    dialog->move(0, 0);

    QButtonGroup* group = nullptr;
    bool previousWasRadio = false;
    int previousId = 0;
    for (const ControlTemplate& layout : resources.dialog.controls) {
        buildControl(layout, previousId, group, previousWasRadio);
        previousWasRadio = layout.kind == ControlKind::radioButton;
        if (layout.id != kStaticId) {
            previousId = layout.id;
        }
    }
    // Group boxes lie under the controls they surround.
    for (QGroupBox* box : dialog->findChildren<QGroupBox*>()) {
        box->lower();
    }
    flashFrame = new QFrame(dialog);
    flashFrame->setStyleSheet("border: 3px solid rgb(220, 0, 0); background: transparent;");
    flashFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    flashFrame->hide();
}

void QtHost::Impl::buildControl(const ControlTemplate& layout, int previousId, QButtonGroup*& group,
                                bool previousWasRadio) {
    const int id = layout.id;
    const QString caption = toQString(layout.caption);
    const QRect rect = pixels(layout.rect);
    Control control;
    control.layout = &layout;
    QWidget* widget = nullptr;
    switch (layout.kind) {
        case ControlKind::pushButton: {
            auto* button = new QPushButton(dialog);
            button->setAutoDefault(false);
            button->setText(layout.has(style::multiLine)
                                ? wrapCaption(caption, QFontMetrics(font), rect.width() - 8)
                                : caption);
            button->setDefault(layout.has(style::defaultButton) && !layout.has(style::hidden));
            QObject::connect(button, &QPushButton::clicked, button,
                             [this, id] { send(id, Notification::clicked); });
            widget = button;
            break;
        }
        case ControlKind::edit: {
            auto* watcher = new FocusWatcher(*this, id, true, dialog);
            watchers[id] = watcher;
            if (layout.has(style::multiLine)) {
                auto* edit = new QPlainTextEdit(dialog);
                edit->setReadOnly(layout.has(style::readOnly));
                QObject::connect(edit, &QPlainTextEdit::textChanged, edit,
                                 [this, id] { send(id, Notification::changed); });
                edit->installEventFilter(watcher);
                widget = edit;
            } else {
                auto* edit = new QLineEdit(dialog);
                edit->setReadOnly(layout.has(style::readOnly));
                if (layout.has(style::centred)) {
                    edit->setAlignment(Qt::AlignCenter);
                }
                if (layout.has(style::numbersOnly)) {
                    edit->setValidator(
                        new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
                }
                edit->setTextMargins(1, 0, 1, 0);
                QObject::connect(edit, &QLineEdit::textEdited, edit,
                                 [this, id] { send(id, Notification::changed); });
                edit->installEventFilter(watcher);
                widget = edit;
            }
            break;
        }
        case ControlKind::checkBox: {
            auto* box = new QCheckBox(caption, dialog);
            QObject::connect(box, &QCheckBox::clicked, box,
                             [this, id] { send(id, Notification::clicked); });
            widget = box;
            break;
        }
        case ControlKind::radioButton: {
            if (group == nullptr || !previousWasRadio || layout.has(style::groupStart)) {
                group = new QButtonGroup(dialog);
                group->setExclusive(true);
            }
            auto* radio = new QRadioButton(caption, dialog);
            group->addButton(radio);
            QObject::connect(radio, &QRadioButton::clicked, radio,
                             [this, id] { send(id, Notification::clicked); });
            widget = radio;
            break;
        }
        case ControlKind::label: {
            auto* label = new QLabel(caption, dialog);
            Qt::Alignment alignment = Qt::AlignTop;
            alignment |= layout.has(style::centred)      ? Qt::AlignHCenter
                         : layout.has(style::alignRight) ? Qt::AlignRight
                                                         : Qt::AlignLeft;
            label->setAlignment(alignment);
            label->setWordWrap(layout.has(style::multiLine));
            widget = label;
            break;
        }
        case ControlKind::groupBox:
            widget = new QGroupBox(caption, dialog);
            break;
        case ControlKind::icon: {
            auto* label = new QLabel(dialog);
            label->setPixmap(programIcon(kIconPixels));
            widget = label;
            break;
        }
        case ControlKind::progressBar: {
            auto* bar = new QProgressBar(dialog);
            bar->setOrientation(layout.has(style::vertical) ? Qt::Vertical : Qt::Horizontal);
            bar->setTextVisible(false);
            bar->setRange(0, 100);
            bar->setValue(0);
            widget = bar;
            break;
        }
        case ControlKind::trackBar: {
            auto* slider = new QSlider(Qt::Horizontal, dialog);
            slider->setTickPosition(layout.has(style::noTicks) ? QSlider::NoTicks
                                                               : QSlider::TicksBelow);
            slider->setRange(0, 100);
            QObject::connect(slider, &QSlider::valueChanged, slider, [this, id](int value) {
                if (Control* c = find(id)) {
                    c->position = value;
                }
                sendScroll(id);
            });
            widget = slider;
            break;
        }
        case ControlKind::upDown: {
            auto* box = new QWidget(dialog);
            const bool upright = layout.has(style::vertical) || rect.height() > rect.width();
            QBoxLayout* arrows = upright ? static_cast<QBoxLayout*>(new QVBoxLayout(box))
                                         : static_cast<QBoxLayout*>(new QHBoxLayout(box));
            arrows->setContentsMargins(0, 0, 0, 0);
            arrows->setSpacing(0);
            const std::pair<Qt::ArrowType, int> buttons[] = {
                {upright ? Qt::UpArrow : Qt::LeftArrow, upright ? 1 : -1},
                {upright ? Qt::DownArrow : Qt::RightArrow, upright ? -1 : 1}};
            for (const auto& [arrow, delta] : buttons) {
                auto* button = new QToolButton(box);
                button->setArrowType(arrow);
                button->setAutoRepeat(true);
                button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
                const int step = delta;
                // The up-down itself takes the focus, so that its arrow keys work also when
                // its buddy is hidden.
                button->setFocusPolicy(Qt::NoFocus);
                QObject::connect(button, &QToolButton::clicked, button, [this, id, step, box] {
                    box->setFocus(Qt::MouseFocusReason);
                    stepUpDown(id, step);
                });
                arrows->addWidget(button);
            }
            box->setFocusPolicy(Qt::StrongFocus);
            box->installEventFilter(new FocusWatcher(*this, id, false, box));
            control.buddy = layout.buddy != 0 ? layout.buddy : previousId;
            widget = box;
            break;
        }
        case ControlKind::blackFrame: {
            auto* frame = new QFrame(dialog);
            frame->setFrameShape(QFrame::Box);
            frame->setStyleSheet("background: black;");
            widget = frame;
            break;
        }
        case ControlKind::separator: {
            auto* line = new QFrame(dialog);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            widget = line;
            break;
        }
    }
    widget->setGeometry(rect);
    widget->setVisible(!layout.has(style::hidden));
    widget->setEnabled(!layout.has(style::disabled));
    if (id != kStaticId) {
        control.widget = widget;
        controls[id] = control;
    }
}

void QtHost::Impl::sendDefaultCommand() {
    for (const ControlTemplate& layout : resources.dialog.controls) {
        const Control* c = find(layout.id);
        if (layout.kind == ControlKind::pushButton && layout.has(style::defaultButton) &&
            c != nullptr && c->widget->isVisible() && c->widget->isEnabled()) {
            send(layout.id, Notification::clicked);
            return;
        }
    }
    send(kComputeCommand, Notification::clicked);
}

void QtHost::Impl::stepUpDown(int id, int delta) {
    Control* c = find(id);
    if (c == nullptr || !live()) {
        return;
    }
    // An editable buddy may have been typed into: the up-down steps from what it shows.
    if (const Control* buddy = find(c->buddy); buddy != nullptr) {
        if (const auto* edit = qobject_cast<QLineEdit*>(buddy->widget);
            edit != nullptr && !edit->isReadOnly()) {
            c->position = positionFromBuddyText(edit->text().toStdString(), c->low, c->high)
                              .value_or(c->position);
        }
    }
    const int direction = c->low <= c->high ? 1 : -1;
    host.setUpDownPosition(id, c->position + direction * delta);
    sendScroll(id);
}

int QtHost::Impl::arrowKeyUpDown() const {
    const Control* c = find(focused);
    if (c == nullptr || c->widget->isHidden()) {
        return 0;
    }
    if (c->layout->kind == ControlKind::upDown) {
        return c->layout->has(style::arrowKeys) ? focused : 0;
    }
    for (const auto& [id, other] : controls) {
        if (other.layout->kind == ControlKind::upDown && other.buddy == focused &&
            other.layout->has(style::arrowKeys)) {
            return id;
        }
    }
    return 0;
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
}

void QtHost::start(DialogProcedure& procedure) {
    impl_->procedure = &procedure;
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
    return impl_->base;
}

QWidget* QtHost::controlWidget(int id) const {
    const Impl::Control* c = impl_->find(id);
    return c == nullptr ? nullptr : c->widget;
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
    for (QWidget* window : std::array<QWidget*, 2>{impl_->main.get(), impl_->dialog}) {
        if (window->isVisible()) {
            painter.drawPixmap(window->geometry().topLeft(), window->grab());
        }
    }
    return image;
}

std::string QtHost::text(int id) const {
    const Impl::Control* c = impl_->find(id);
    if (c == nullptr) {
        return {};
    }
    QString text;
    if (auto* edit = qobject_cast<QLineEdit*>(c->widget)) {
        text = edit->text();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(c->widget)) {
        text = plain->toPlainText();
    } else if (auto* label = qobject_cast<QLabel*>(c->widget)) {
        text = label->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(c->widget)) {
        text = toQString(c->layout->caption);
        (void)button;
    } else if (auto* box = qobject_cast<QGroupBox*>(c->widget)) {
        text = box->title();
    }
    return text.toStdString();
}

void QtHost::setText(int id, std::string_view text) {
    Impl::Control* c = impl_->find(id);
    if (c == nullptr) {
        return;
    }
    const QString value = toQString(text);
    if (auto* edit = qobject_cast<QLineEdit*>(c->widget)) {
        edit->setText(value);
        edit->setCursorPosition(0);
        impl_->send(id, Notification::changed);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(c->widget)) {
        const QSignalBlocker blocker(plain);
        plain->setPlainText(value);
        impl_->send(id, Notification::changed);
    } else if (auto* label = qobject_cast<QLabel*>(c->widget)) {
        label->setText(value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(c->widget)) {
        button->setText(value);
    } else if (auto* box = qobject_cast<QGroupBox*>(c->widget)) {
        box->setTitle(value);
    }
}

bool QtHost::isChecked(int id) const {
    const Impl::Control* c = impl_->find(id);
    const auto* button = c == nullptr ? nullptr : qobject_cast<QAbstractButton*>(c->widget);
    return button != nullptr && button->isChecked();
}

void QtHost::setChecked(int id, bool checked) {
    Impl::Control* c = impl_->find(id);
    if (auto* button = c == nullptr ? nullptr : qobject_cast<QAbstractButton*>(c->widget)) {
        const QSignalBlocker blocker(button);
        if (button->group() != nullptr && !checked) {
            // An exclusive group keeps one button checked; clearing one needs a pause of it.
            button->group()->setExclusive(false);
            button->setChecked(false);
            button->group()->setExclusive(true);
        } else {
            button->setChecked(checked);
        }
    }
}

void QtHost::checkRadioButton(int firstId, int lastId, int id) {
    for (int other = firstId; other <= lastId; ++other) {
        if (other != id) {
            setChecked(other, false);
        }
    }
    setChecked(id, true);
}

void QtHost::setProgressRange(int id, int low, int high) {
    Impl::Control* c = impl_->find(id);
    if (auto* bar = c == nullptr ? nullptr : qobject_cast<QProgressBar*>(c->widget)) {
        c->low = low;
        c->high = high;
        bar->setRange(std::min(low, high), std::max(low, high));
        bar->repaint();
    }
}

void QtHost::setProgressPosition(int id, int position) {
    Impl::Control* c = impl_->find(id);
    if (auto* bar = c == nullptr ? nullptr : qobject_cast<QProgressBar*>(c->widget)) {
        c->position = std::clamp(position, bar->minimum(), bar->maximum());
        bar->setValue(c->position);
        // Shown at once: the computation that reports progress holds the event loop.
        bar->repaint();
    }
}

int QtHost::progressPosition(int id) const {
    const Impl::Control* c = impl_->find(id);
    return c == nullptr ? 0 : c->position;
}

void QtHost::setTrackBarRange(int id, int low, int high) {
    Impl::Control* c = impl_->find(id);
    if (auto* slider = c == nullptr ? nullptr : qobject_cast<QSlider*>(c->widget)) {
        const QSignalBlocker blocker(slider);
        c->low = low;
        c->high = high;
        slider->setRange(std::min(low, high), std::max(low, high));
        c->position = slider->value();
    }
}

void QtHost::setTrackBarPosition(int id, int position) {
    Impl::Control* c = impl_->find(id);
    if (auto* slider = c == nullptr ? nullptr : qobject_cast<QSlider*>(c->widget)) {
        const QSignalBlocker blocker(slider);
        slider->setValue(position);
        c->position = slider->value();
    }
}

int QtHost::trackBarPosition(int id) const {
    return progressPosition(id);
}

void QtHost::setUpDownRange(int id, int low, int high) {
    if (Impl::Control* c = impl_->find(id)) {
        c->low = low;
        c->high = high;
    }
}

void QtHost::setUpDownPosition(int id, int position) {
    Impl::Control* c = impl_->find(id);
    if (c == nullptr || c->layout->kind != ControlKind::upDown) {
        return;
    }
    c->position = std::clamp(position, std::min(c->low, c->high), std::max(c->low, c->high));
    if (c->layout->has(style::setBuddyInt) && c->buddy != 0) {
        setText(c->buddy, std::to_string(c->position));
    }
}

int QtHost::upDownPosition(int id) const {
    return progressPosition(id);
}

void QtHost::setVisible(int id, bool visible) {
    if (Impl::Control* c = impl_->find(id)) {
        c->widget->setVisible(visible);
    }
}

bool QtHost::isVisible(int id) const {
    const Impl::Control* c = impl_->find(id);
    return c != nullptr && !c->widget->isHidden();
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
    impl_->dialog->update();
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

void QtHost::tone(int frequencyHz, int durationMs) {
    impl_->flash();
    if (impl_->options.toneSink) {
        impl_->options.toneSink(frequencyHz, durationMs);
    } else {
        playTone(frequencyHz, durationMs);
    }
}

std::optional<std::string> QtHost::chooseFile(FileDialogKind kind, FileDialogSettings& settings) {
    std::optional<std::string> chosen;
    if (!impl_->fileAnswers.empty()) {
        chosen = std::move(impl_->fileAnswers.front());
        impl_->fileAnswers.pop_front();
        if (chosen && kind == FileDialogKind::save && !settings.defaultExtension.empty() &&
            !std::filesystem::path(*chosen).has_extension()) {
            *chosen += "." + settings.defaultExtension;
        }
    } else if (impl_->options.fileChooser) {
        chosen = impl_->options.fileChooser(kind, settings, impl_->main.get());
    } else {
        QFileDialog dialog(impl_->main.get());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // The store refuses an existing name itself, so no replace question is asked.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setAcceptMode(kind == FileDialogKind::open ? QFileDialog::AcceptOpen
                                                          : QFileDialog::AcceptSave);
        dialog.setFileMode(kind == FileDialogKind::open ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
        // One filter shown by its description; "*.*" means every file.
        const QString pattern =
            settings.filterPattern == "*.*" ? QString("*") : toQString(settings.filterPattern);
        dialog.setNameFilter(toQString(settings.filterDescription) + " (" + pattern + ")");
        if (kind == FileDialogKind::save) {
            // An open dialog offers existing files as they are named.
            dialog.setDefaultSuffix(toQString(settings.defaultExtension));
        }
        if (!settings.fileName.empty()) {
            dialog.selectFile(toQString(settings.fileName));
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
    box.setFont(impl_->font);
    box.setFixedWidth(kAboutBoxWidth);
    auto* layout = new QVBoxLayout(&box);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(&box);
    icon->setPixmap(programIcon(kIconPixels));
    icon->setAlignment(Qt::AlignTop);
    head->addWidget(icon);
    auto* labels = new QVBoxLayout;
    QFont keyFont = impl_->font;
    keyFont.setPixelSize(kAboutKeyFontPixels);
    for (const AboutLabel& label : resources.about.labels) {
        const std::string text = aboutLabelText(resources, label.text);
        auto* widget = new QLabel(QString::fromStdString(text), &box);
        widget->setObjectName(QString::number(label.id));
        widget->setWordWrap(true);
        if (text != label.text) {
            widget->setFont(keyFont);
        }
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
        widget->setWordWrap(true);
        layout->addWidget(widget);
    }
    auto* button = new QPushButton(toQString(resources.about.buttonCaption), &box);
    button->setDefault(true);
    QObject::connect(button, &QPushButton::clicked, &box, &QDialog::accept);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    box.adjustSize();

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

void QtHost::type(int id, std::string_view text) {
    if (!impl_->takesInput(id)) {
        return;
    }
    auto* edit = qobject_cast<QLineEdit*>(impl_->find(id)->widget);
    if (edit != nullptr && !edit->isReadOnly()) {
        setText(id, text);
    }
}

bool QtHost::click(int id) {
    if (!impl_->takesInput(id)) {
        return false;
    }
    auto* button = qobject_cast<QAbstractButton*>(impl_->find(id)->widget);
    if (button == nullptr) {
        return false;
    }
    button->click();
    return true;
}

void QtHost::stepUpDown(int id, int delta) {
    if (impl_->takesInput(id)) {
        impl_->stepUpDown(id, delta);
    }
}

void QtHost::focus(int id) {
    if (impl_->takesInput(id)) {
        impl_->find(id)->widget->setFocus(Qt::OtherFocusReason);
        impl_->focused = id;
    }
}

void QtHost::moveTrackBar(int id, int position) {
    if (!impl_->takesInput(id)) {
        return;
    }
    if (auto* slider = qobject_cast<QSlider*>(impl_->find(id)->widget)) {
        slider->setValue(position);
    }
}

void QtHost::pressKey(std::string_view key) {
    if (!impl_->live()) {
        return;
    }
    if (key == "Enter") {
        impl_->sendDefaultCommand();
    } else if (key == "Escape") {
        impl_->send(kQuitCommand, Notification::clicked);
    } else if (key == "Up" || key == "Down") {
        if (const int upDown = impl_->arrowKeyUpDown(); upDown != 0) {
            impl_->stepUpDown(upDown, key == "Up" ? 1 : -1);
        }
    } else if (const int command = acceleratorCommand(impl_->resources, key); command != 0) {
        impl_->chooseMenuCommand(command);
    }
}

void QtHost::menuCommand(int command) {
    impl_->chooseMenuCommand(command);
}

void QtHost::queueFileAnswer(std::optional<std::string> name) {
    impl_->fileAnswers.push_back(std::move(name));
}

void QtHost::quit() {
    impl_->endProgram();
}

}  // namespace epr::platform
